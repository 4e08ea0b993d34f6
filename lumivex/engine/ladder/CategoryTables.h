#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumivex/engine/core/WatchCategory.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/NativeResult.h"

namespace lumivex {

// One heading of guard categories as the views list them.
struct CategoryGroup {
    std::string name;  // not localised
    std::vector<WatchCategory> items;
    bool operator==(const CategoryGroup&) const = default;
};

// "Habits" (Adult, Gambling, Games & Gaming), then "Time sinks" (Social Media, Movies & TV,
// Shopping, Sports, News & Media), each row's detail in the localizer's language.
std::vector<CategoryGroup> categoryGroups(const Localizer& localizer);
// Every row of the groups, in the same order.
std::vector<WatchCategory> allCategories(const Localizer& localizer);

// A coarse-ensemble label that stands for a guard category: "Entertainment" → "Movies & TV".
const std::map<std::string, std::string, std::less<>>& coarseGuardMap();

// What the coarse opinion makes of a verdict the fine labels missed.
struct CoarseRescue {
    std::string label;  // the guard category
    double conf = 0;    // the coarse opinion's confidence
    bool operator==(const CoarseRescue&) const = default;
};

// A coarse opinion at 0.65 or more whose label maps to a category of `interrupted`; none
// otherwise.
std::optional<CoarseRescue> coarseRescue(const CoarseOpinion& coarse,
                                         const std::set<std::string, std::less<>>& interrupted);

}  // namespace lumivex
