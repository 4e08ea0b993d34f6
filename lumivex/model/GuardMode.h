#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/Category.h"
#include "lumivex/model/FocusStructure.h"
#include "lumivex/model/ScheduleWindow.h"
#include "lumivex/model/TargetRuleSet.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// One Focus mode.
struct GuardMode {
    std::string id;  // fixed for the built-in modes, an upper-case UUID for added ones
    std::string name;
    std::string icon;  // a symbol name, such as "briefcase"
    // The choice per category; a category without an entry counts as off.
    std::map<std::string, CategoryPolicy, std::less<>> policies;
    TargetRuleSet rules;
    std::vector<ScheduleWindow> schedule;
    // The mode whose categories and rules guard during this mode's rests; none: nothing does.
    std::optional<std::string> restModeID;
    FocusStructure structure;
    std::optional<Date> lastUsedAt;

    // The entry for the category, or off.
    CategoryPolicy policy(std::string_view category) const;
    // How many of the eight vocabulary categories are interrupted, counting those in `floor` (the
    // Always on categories) as interrupted too. 0 to 8.
    int interruptedCategoryCount(const std::set<std::string, std::less<>>& floor) const;
    // The first window of the schedule, in list order, that contains the instant.
    const ScheduleWindow* scheduledWindow(Date at, const Calendar& calendar) const;

    // The stored form. Decoding requires "id", "name", "icon" and "policies" (values "never" or
    // "always"); "rules" and "schedule" default to empty; a "structure" that is absent or does not
    // decode falls back to the legacy "rhythm" key. Encoding leaves out an absent rest mode and
    // last use, and never writes "rhythm".
    Json toJson() const;
    static std::optional<GuardMode> fromJson(const Json& value);

    bool operator==(const GuardMode&) const = default;
};

}  // namespace lumivex
