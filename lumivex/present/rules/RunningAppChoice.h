#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/ports/Workspace.h"

namespace lumivex::rules {

// A running application offered by the app menus of Rules as a new app rule.
struct RunningAppChoice {
    std::string bundleIdentifier;  // also the choice's identity in lists
    std::string displayLabel;      // the name the workspace reports, shown as it is

    // The regular applications running now, other than this app: one entry per bundle
    // identifier (a later instance replaces an earlier one), sorted by name with the locale's
    // case-insensitive order. Background agents, accessory apps, terminated processes and apps
    // without a bundle identifier or name are left out.
    static std::vector<RunningAppChoice> running(const Workspace& workspace,
                                                 std::string_view locale);

    bool operator==(const RunningAppChoice&) const = default;
};

}  // namespace lumivex::rules
