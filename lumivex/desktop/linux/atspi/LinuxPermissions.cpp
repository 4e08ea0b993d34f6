#include "lumivex/desktop/linux/atspi/LinuxPermissions.h"

#include <cstdlib>

namespace lumivex {

namespace {

bool present(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

DesktopSession DesktopSession::fromEnvironment() {
    return DesktopSession{.x11 = present("DISPLAY"), .wayland = present("WAYLAND_DISPLAY")};
}

namespace linuxPermissions {

PermissionState screenCapture(const DesktopSession& session, const Localizer& l) {
    const char* comment =
        "Screen capture row: why this desktop cannot capture windows. Budget: state.";
    if (session.x11) return PermissionState::granted();
    if (session.wayland) {
        return PermissionState::unsupported(
            l.text("Not available in a Wayland session: choose an X11 session on the login screen",
                   comment));
    }
    return PermissionState::unsupported(l.text("No display to capture", comment));
}

AccessibilityAnswer accessibility(bool busReachable, const Localizer& l) {
    if (busReachable) return {PermissionState::granted(), {}};
    return {PermissionState::denied(),
            l.text("Turn on accessibility for your session in your desktop's Accessibility "
                   "settings, then sign out and back in.",
                   "How to turn on the desktop's accessibility support when it is off.")};
}

PermissionCoordinator::Functions coordinatorFunctions(const DesktopSession& session,
                                                      const Localizer& localizer) {
    const PermissionState screen = screenCapture(session, localizer);
    PermissionCoordinator::Functions f;
    f.screenProbe = [screen] { return screen; };
    f.screenRequest = f.screenProbe;
    f.openSettings = [](PermissionCapability) { return false; };
    return f;
}

}  // namespace linuxPermissions

}  // namespace lumivex
