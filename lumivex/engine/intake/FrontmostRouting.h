#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

// What the tick does with the frontmost application: nothing (the lock screen, the session's own
// interface, this app), the active mode's exact app rule, or observation of its window.
enum class FrontmostApplicationRoute { ignore, exactApp, observe };

namespace frontmostRouting {

// Whether the application is a screen locker or its unlock dialog: by desktop file id when it has
// one, else by its class or process name.
bool isLockScreen(const std::optional<std::string>& bundleIdentifier, std::string_view name);

// The route, first match wins: the lock screen and this app are ignored; a rule id gives
// `exactApp`; the session's own interface (prompts, panels, desktop shells, settings, file
// managers, notification daemons, the window manager) is ignored; anything else is observed. The
// identities are those of desktopIdentities: the desktop file id when there is one, else the name.
// A pure function.
FrontmostApplicationRoute route(const std::optional<std::string>& bundleIdentifier,
                                std::string_view localizedName,
                                const std::optional<Uuid>& exactAppRuleID);

}  // namespace frontmostRouting

}  // namespace lumivex
