#include "lumivex/engine/intake/FrontmostRouting.h"

#include <algorithm>
#include <array>

namespace lumivex::frontmostRouting {

namespace {

constexpr std::array<std::string_view, 2> kLockScreenBundleIdentifiers = {
    "com.apple.loginwindow", "com.apple.ScreenSaver.Engine"};

// Bundle identifiers do not change with the system language, and no other application can take
// one of these.
constexpr std::array<std::string_view, 9> kSystemProcessBundleIdentifiers = {
    "com.apple.SecurityAgent",
    "com.apple.UserNotificationCenter",
    "com.apple.systempreferences",  // System Settings, formerly System Preferences
    "com.apple.universalAccessAuthWarn",
    "com.apple.coreservices.uiagent",
    "com.apple.notificationcenterui",
    "com.apple.dock",
    "com.apple.finder",
    kOwnBundleIdentifier,
};

// Whether `identifier` is in the list. The route is found on every tick: a plain walk, where a
// length that differs rules out nearly every entry before a byte is compared, costs less than a
// tree's string comparisons.
template <std::size_t N>
bool listed(std::string_view identifier, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), identifier) != list.end();
}

}  // namespace

const std::set<std::string, std::less<>>& lockScreenBundleIdentifiers() {
    static const std::set<std::string, std::less<>> ids(kLockScreenBundleIdentifiers.begin(),
                                                        kLockScreenBundleIdentifiers.end());
    return ids;
}

const std::set<std::string, std::less<>>& systemProcessBundleIdentifiers() {
    static const std::set<std::string, std::less<>> ids(kSystemProcessBundleIdentifiers.begin(),
                                                        kSystemProcessBundleIdentifiers.end());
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
        if (listed(*bundleIdentifier, kLockScreenBundleIdentifiers)) {
            return FrontmostApplicationRoute::ignore;
        }
        if (*bundleIdentifier == kOwnBundleIdentifier) return FrontmostApplicationRoute::ignore;
    }
    if (exactAppRuleID) return FrontmostApplicationRoute::exactApp;
    if (bundleIdentifier) {
        if (listed(*bundleIdentifier, kSystemProcessBundleIdentifiers)) {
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
