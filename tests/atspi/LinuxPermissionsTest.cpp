// The permission answers of a Linux desktop, and the coordinator running on them.
#include <gtest/gtest.h>

#include "lumivex/desktop/linux/atspi/LinuxPermissions.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/UserDefaults.h"

namespace lumivex {
namespace {

using Kind = PermissionState::Kind;

TEST(LinuxPermissions, ScreenCaptureFollowsTheSession) {
    const CatalogLocalizer l;
    struct Case {
        DesktopSession session;
        Kind kind;
        std::string reason;
    };
    const Case cases[] = {
        {{.x11 = true, .wayland = false}, Kind::granted, ""},
        // XWayland: the display is there, so X11 windows can be captured.
        {{.x11 = true, .wayland = true}, Kind::granted, ""},
        {{.x11 = false, .wayland = true},
         Kind::unsupported,
         "Not available in a Wayland session: choose an X11 session on the login screen"},
        {{.x11 = false, .wayland = false}, Kind::unsupported, "No display to capture"},
    };
    for (const auto& c : cases) {
        const auto state = linuxPermissions::screenCapture(c.session, l);
        EXPECT_EQ(state.kind(), c.kind) << c.session.x11 << c.session.wayland;
        EXPECT_EQ(state.reason(), c.reason);
    }
}

TEST(LinuxPermissions, AccessibilityTellsTheTruth) {
    const CatalogLocalizer l;
    EXPECT_EQ(linuxPermissions::accessibility(true, l),
              (linuxPermissions::AccessibilityAnswer{PermissionState::granted(), ""}));
    const auto off = linuxPermissions::accessibility(false, l);
    EXPECT_EQ(off.state, PermissionState::denied());
    EXPECT_EQ(off.howToTurnOn,
              "Turn on accessibility for your session in your desktop's Accessibility settings, "
              "then sign out and back in.");
}

TEST(LinuxPermissions, TheCoordinatorShowsCaptureBySession) {
    for (const bool x11 : {true, false}) {
        ManualLoop loop;
        LoopWorkQueues queues(loop);
        MemoryDefaults defaults;
        const CatalogLocalizer l;
        const DesktopSession session{.x11 = x11, .wayland = !x11};
        PermissionCoordinator coordinator(loop, queues, defaults, l,
                                          linuxPermissions::coordinatorFunctions(session, l));
        coordinator.retry(PermissionCapability::screenRecording());
        loop.runUntilIdle();
        EXPECT_EQ(coordinator.snapshot().screenRecording,
                  linuxPermissions::screenCapture(session, l));
        // Asking changes nothing and opens nothing: the views give their own instructions.
        bool done = false;
        coordinator.requestScreenRecording([&] { done = true; });
        loop.runUntilIdle();
        EXPECT_TRUE(done);
        EXPECT_EQ(coordinator.snapshot().screenRecording,
                  linuxPermissions::screenCapture(session, l));
        EXPECT_FALSE(coordinator.openSettings(PermissionCapability::screenRecording()));
        EXPECT_TRUE(coordinator.lostCapabilities().empty());
    }
}

}  // namespace
}  // namespace lumivex
