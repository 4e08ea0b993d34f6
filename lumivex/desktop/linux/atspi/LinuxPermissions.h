#pragma once

#include <string>

#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/observation/PermissionState.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// The graphical session this process runs in, as its environment tells.
struct DesktopSession {
    bool x11 = false;      // an X11 display (DISPLAY is set), an X11 session or XWayland
    bool wayland = false;  // a Wayland compositor (WAYLAND_DISPLAY is set)
    static DesktopSession fromEnvironment();
    bool operator==(const DesktopSession&) const = default;
};

// What the permissions are on a Linux desktop, told as they are.
namespace linuxPermissions {

// Windows can be captured wherever an X11 display is reachable; a Wayland session without
// XWayland gives none to any program, and then the reason says what to do.
PermissionState screenCapture(const DesktopSession& session, const Localizer& localizer);

// Accessibility is granted while the session's accessibility bus answers, and denied otherwise,
// with how to turn it on.
struct AccessibilityAnswer {
    PermissionState state = PermissionState::notRequested();
    std::string howToTurnOn;  // empty when granted
    bool operator==(const AccessibilityAnswer&) const = default;
};
AccessibilityAnswer accessibility(bool busReachable, const Localizer& localizer);

// The permission coordinator's checks for this desktop. Nothing here prompts or opens a
// settings pane: there is none to open, so the views show their own instructions.
PermissionCoordinator::Functions coordinatorFunctions(const DesktopSession& session,
                                                      const Localizer& localizer);

}  // namespace linuxPermissions

}  // namespace lumivex
