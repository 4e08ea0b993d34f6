#pragma once

#include <string_view>

#include "lumivex/observation/PermissionState.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/MainLoop.h"
#include "lumivex/platform/PermissionServices.h"

namespace lumivex {

// The system checks behind the permission coordinator: browser automation and Screen Recording.
// Holds no state of its own. Every answer is a state; failures come back as `unsupported` or
// `degraded` with a reason the Settings view shows.
//
// `determineAutomation`, `launchAndWait` and `requestAutomation` may block for many seconds (a
// launch, the consent prompt) and are called only off the main loop. `requestScreenRecording`,
// `probeScreenRecording` and `openSettings` run on the main loop.
class PermissionSystem {
  public:
    static constexpr TimeInterval kLaunchWait = 8.0;
    static constexpr TimeInterval kLaunchPollInterval = 0.25;
    static constexpr std::string_view kAutomationPane =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";
    static constexpr std::string_view kScreenRecordingPane =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

    // All three must outlive this object and anything it posts to `loop`.
    PermissionSystem(PermissionServices& services, MainLoop& loop, const Localizer& localizer)
        : services_(services), loop_(loop), localizer_(localizer) {}

    // Checks automation of the browser; with `askUser` the system may prompt, and the call blocks
    // until the person answers.
    PermissionState determineAutomation(PermissionBrowser browser, bool askUser) const;
    // Starts the browser in the background when it has not finished launching, and blocks until
    // it has or the waits run out (`timeout` for the open, then as long again for the launch).
    void launchAndWait(PermissionBrowser browser, TimeInterval timeout) const;
    // Asks for automation: a refusal already on record opens the Automation pane (later, on the
    // main loop) without asking; otherwise the browser is started and then asked.
    PermissionState requestAutomation(PermissionBrowser browser) const;

    // `granted` when the process may record the screen, else `notRequested`.
    PermissionState probeScreenRecording() const;
    // Asks for Screen Recording; `granted` or `notRequested`, never `denied`.
    PermissionState requestScreenRecording() const;

    // Opens the System Settings pane of the capability.
    bool openSettings(PermissionCapability capability) const;

  private:
    PermissionServices& services_;
    MainLoop& loop_;
    const Localizer& localizer_;
};

}  // namespace lumivex
