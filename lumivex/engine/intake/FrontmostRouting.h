#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lumivex/platform/Uuid.h"

namespace lumivex {

// What the tick does with the frontmost application: nothing (the lock screen, the system's own
// processes, this app), the active mode's exact app rule, or observation of its window.
enum class FrontmostApplicationRoute { ignore, exactApp, observe };

namespace frontmostRouting {

// This app's own bundle identifier.
inline constexpr std::string_view kOwnBundleIdentifier = "com.dornwick.lumivex";

// The lock screen and the screen saver.
const std::set<std::string, std::less<>>& lockScreenBundleIdentifiers();
// The system's own processes (and this app), by bundle identifier: never observed.
const std::set<std::string, std::less<>>& systemProcessBundleIdentifiers();
// The same processes by name, for an application that has no bundle identifier.
const std::set<std::string, std::less<>>& systemProcesses();

// Whether the name is the lock screen's or the screen saver's process name.
bool isLockScreenName(std::string_view name);

// The route, first match wins: with a bundle identifier, the lock screen and this app are
// ignored; a rule id gives `exactApp`; the system's processes are ignored (by bundle identifier
// when there is one, else by name); anything else is observed. A pure function.
FrontmostApplicationRoute route(const std::optional<std::string>& bundleIdentifier,
                                std::string_view localizedName,
                                const std::optional<Uuid>& exactAppRuleID);

}  // namespace frontmostRouting

}  // namespace lumivex
