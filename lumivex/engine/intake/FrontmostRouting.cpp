#include "lumivex/engine/intake/FrontmostRouting.h"

#include "lumivex/desktop/DesktopIdentities.h"

namespace lumivex::frontmostRouting {

bool isLockScreen(const std::optional<std::string>& bundleIdentifier, std::string_view name) {
    if (bundleIdentifier) return desktopIdentities::isLockScreenId(*bundleIdentifier);
    return desktopIdentities::isLockScreenName(name);
}

FrontmostApplicationRoute route(const std::optional<std::string>& bundleIdentifier,
                                std::string_view localizedName,
                                const std::optional<Uuid>& exactAppRuleID) {
    if (isLockScreen(bundleIdentifier, localizedName)) return FrontmostApplicationRoute::ignore;
    if (bundleIdentifier ? desktopIdentities::isOwnId(*bundleIdentifier)
                         : desktopIdentities::isOwnName(localizedName)) {
        return FrontmostApplicationRoute::ignore;
    }
    if (exactAppRuleID) return FrontmostApplicationRoute::exactApp;
    if (desktopIdentities::isSystemInterface(bundleIdentifier, localizedName)) {
        return FrontmostApplicationRoute::ignore;
    }
    return FrontmostApplicationRoute::observe;
}

}  // namespace lumivex::frontmostRouting
