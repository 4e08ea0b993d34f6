#include "lumivex/engine/ladder/CategoryTables.h"

#include <array>
#include <string_view>

namespace lumivex {

namespace {

struct CategoryRow {
    std::string_view group;
    std::string_view id;
    std::string_view detail;
    std::string_view comment;
    std::string_view icon;
};

constexpr std::array<CategoryRow, 8> kCategoryRows = {{
    {"Habits", "Adult", "Explicit sites and media", "What the Adult category covers.", "eye.slash"},
    {"Habits", "Gambling", "Casinos, sportsbooks, poker \xE2\x80\x94 matched by domain",
     "What the Gambling category covers.", "dice"},
    {"Habits", "Games & Gaming", "Stores, streams, launchers",
     "What the Games & Gaming category covers.", "gamecontroller"},
    {"Time sinks", "Social Media", "Feeds and timelines", "What the Social Media category covers.",
     "bubble.left.and.bubble.right"},
    {"Time sinks", "Movies & TV", "Streaming and video", "What the Movies & TV category covers.",
     "play.rectangle"},
    {"Time sinks", "Shopping", "Stores and marketplaces", "What the Shopping category covers.",
     "cart"},
    {"Time sinks", "Sports", "Scores, highlights, fixtures", "What the Sports category covers.",
     "sportscourt"},
    {"Time sinks", "News & Media", "News sites and aggregators",
     "What the News & Media category covers.", "newspaper"},
}};

constexpr double kCoarseRescueFloor = 0.65;

}  // namespace

std::vector<CategoryGroup> categoryGroups(const Localizer& localizer) {
    std::vector<CategoryGroup> groups;
    for (const auto& row : kCategoryRows) {
        if (groups.empty() || groups.back().name != row.group) {
            groups.push_back(CategoryGroup{std::string(row.group), {}});
        }
        groups.back().items.push_back(WatchCategory{
            std::string(row.id), localizer.text(row.detail, row.comment), std::string(row.icon)});
    }
    return groups;
}

std::vector<WatchCategory> allCategories(const Localizer& localizer) {
    std::vector<WatchCategory> rows;
    for (auto& group : categoryGroups(localizer)) {
        for (auto& item : group.items) rows.push_back(std::move(item));
    }
    return rows;
}

const std::map<std::string, std::string, std::less<>>& coarseGuardMap() {
    static const std::map<std::string, std::string, std::less<>> map = {
        {"Entertainment", "Movies & TV"},
    };
    return map;
}

std::optional<CoarseRescue> coarseRescue(const CoarseOpinion& coarse,
                                         const std::set<std::string, std::less<>>& interrupted) {
    if (!(coarse.conf >= kCoarseRescueFloor)) return std::nullopt;
    const auto& map = coarseGuardMap();
    const auto it = map.find(coarse.label);
    if (it == map.end() || !interrupted.contains(it->second)) return std::nullopt;
    return CoarseRescue{it->second, coarse.conf};
}

}  // namespace lumivex
