#include "lumivex/model/GuardMode.h"

namespace lumivex {

namespace {

// An optional key of a stored record: absent and null both read as none.
const Json* optionalKey(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// The structure an older version stored as "rhythm".
FocusStructure structureFromRhythm(const Json& object) {
    const auto rhythm = json::string(object, "rhythm");
    if (rhythm == "50/10") return FocusStructure{50, 10, 2, false};
    if (rhythm == "one") return FocusStructure{50, 5, 1, true};
    return FocusStructure::standard();
}

}  // namespace

CategoryPolicy GuardMode::policy(std::string_view category) const {
    const auto it = policies.find(category);
    return it == policies.end() ? CategoryPolicy::off : it->second;
}

int GuardMode::interruptedCategoryCount(const std::set<std::string, std::less<>>& floor) const {
    int count = 0;
    for (const auto category : kCategoryVocabulary) {
        if (floor.contains(category) || policy(category) == CategoryPolicy::interrupt) ++count;
    }
    return count;
}

const ScheduleWindow* GuardMode::scheduledWindow(Date at, const Calendar& calendar) const {
    for (const auto& window : schedule) {
        if (window.contains(at, calendar)) return &window;
    }
    return nullptr;
}

Json GuardMode::toJson() const {
    Json policyObject = Json::object();
    for (const auto& [category, policy] : policies)
        policyObject[category] = std::string(toRaw(policy));
    Json windows = Json::array();
    for (const auto& window : schedule) windows.push_back(window.toJson());
    Json out = {{"id", id},
                {"name", name},
                {"icon", icon},
                {"policies", std::move(policyObject)},
                {"rules", rules.toJson()},
                {"schedule", std::move(windows)},
                {"structure", structure.toJson()}};
    if (restModeID) out["restModeID"] = *restModeID;
    if (lastUsedAt) out["lastUsedAt"] = json::date(*lastUsedAt);
    return out;
}

std::optional<GuardMode> GuardMode::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    GuardMode mode;
    auto id = json::string(value, "id");
    auto name = json::string(value, "name");
    auto icon = json::string(value, "icon");
    const auto policies = value.find("policies");
    if (!id || !name || !icon || policies == value.end() || !policies->is_object())
        return std::nullopt;
    mode.id = std::move(*id);
    mode.name = std::move(*name);
    mode.icon = std::move(*icon);
    for (auto it = policies->begin(); it != policies->end(); ++it) {
        if (!it->is_string()) return std::nullopt;
        const auto policy = fromRaw<CategoryPolicy>(it->get_ref<const std::string&>());
        if (!policy) return std::nullopt;
        mode.policies.emplace(it.key(), *policy);
    }
    if (const Json* rules = optionalKey(value, "rules")) {
        auto set = TargetRuleSet::fromJson(*rules);
        if (!set) return std::nullopt;
        mode.rules = std::move(*set);
    }
    if (const Json* schedule = optionalKey(value, "schedule")) {
        if (!schedule->is_array()) return std::nullopt;
        for (const auto& entry : *schedule) {
            auto window = ScheduleWindow::fromJson(entry);
            if (!window) return std::nullopt;
            mode.schedule.push_back(std::move(*window));
        }
    }
    if (const Json* rest = optionalKey(value, "restModeID")) {
        if (!rest->is_string()) return std::nullopt;
        mode.restModeID = rest->get<std::string>();
    }
    const Json* structure = optionalKey(value, "structure");
    const auto decoded = structure ? FocusStructure::fromJson(*structure) : std::nullopt;
    mode.structure = decoded ? *decoded : structureFromRhythm(value);
    if (const Json* lastUsed = optionalKey(value, "lastUsedAt")) {
        const auto date = json::date(*lastUsed);
        if (!date) return std::nullopt;
        mode.lastUsedAt = *date;
    }
    return mode;
}

}  // namespace lumivex
