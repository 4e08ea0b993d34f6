#include "lumivex/engine/intake/FrontmostRouting.h"

namespace lumivex::frontmostRouting {

const std::set<std::string, std::less<>>& lockScreenBundleIdentifiers() {
    static const std::set<std::string, std::less<>> ids = {"com.apple.loginwindow",
                                                           "com.apple.ScreenSaver.Engine"};
    return ids;
}

const std::set<std::string, std::less<>>& systemProcessBundleIdentifiers() {
    // Bundle identifiers do not change with the system language, and no other application can
    // take one of these.
    static const std::set<std::string, std::less<>> ids = {
        "com.apple.SecurityAgent",
        "com.apple.UserNotificationCenter",
        "com.apple.systempreferences",  // System Settings, formerly System Preferences
        "com.apple.universalAccessAuthWarn",
        "com.apple.coreservices.uiagent",
        "com.apple.notificationcenterui",
        "com.apple.dock",
        "com.apple.finder",
        std::string(kOwnBundleIdentifier),
    };
    return ids;
}

const std::set<std::string, std::less<>>& systemProcesses() {
    static const std::set<std::string, std::less<>> names = {"SecurityAgent",
                                                             "UserNotificationCenter",
                                                             "System Settings",
                                                             "System Preferences",
                                                             "universalAccessAuthWarn",
                                                             "CoreServicesUIAgent",
                                                             "NotificationCenter",
                                                             "Dock",
                                                             "Finder",
                                                             "WindowServer",
                                                             "Lumivex",
                                                             "lumivex"};
    return names;
}

bool isLockScreenName(std::string_view name) {
    return name == "loginwindow" || name == "ScreenSaverEngine";
}

FrontmostApplicationRoute route(const std::optional<std::string>& bundleIdentifier,
                                std::string_view localizedName,
                                const std::optional<Uuid>& exactAppRuleID) {
    if (bundleIdentifier) {
        if (lockScreenBundleIdentifiers().contains(*bundleIdentifier)) {
            return FrontmostApplicationRoute::ignore;
        }
        if (*bundleIdentifier == kOwnBundleIdentifier) return FrontmostApplicationRoute::ignore;
    }
    if (exactAppRuleID) return FrontmostApplicationRoute::exactApp;
    if (bundleIdentifier) {
        if (systemProcessBundleIdentifiers().contains(*bundleIdentifier)) {
            return FrontmostApplicationRoute::ignore;
        }
        return FrontmostApplicationRoute::observe;
    }
    if (isLockScreenName(localizedName) || localizedName == "Lumivex" ||
        localizedName == "lumivex" || systemProcesses().contains(localizedName)) {
        return FrontmostApplicationRoute::ignore;
    }
    return FrontmostApplicationRoute::observe;
}

}  // namespace lumivex::frontmostRouting
