#include "lumivex/observation/PermissionSystem.h"

#include <cmath>
#include <string>

namespace lumivex {

namespace {
std::string named(const Localizer& l, std::string_view key, std::string_view comment,
                  PermissionBrowser browser) {
    return l.format(key, comment, {std::string(toRaw(browser))});
}
}  // namespace

PermissionState PermissionSystem::determineAutomation(PermissionBrowser browser,
                                                      bool askUser) const {
    const auto bundle = bundleIdentifier(browser);
    if (!services_.applicationInstalled(bundle)) {
        return PermissionState::unsupported(named(
            localizer_, "%@ is not installed",
            "Access state of a browser that is not on this computer; %@ is the browser", browser));
    }
    const auto openThenRetry = [&] {
        return PermissionState::degraded(
            named(localizer_, "Open %@, then retry",
                  "Access state of a browser that is not running; %@ is the browser", browser));
    };
    if (!services_.applicationRunning(bundle)) return openThenRetry();

    const auto status = services_.automationStatus(bundle, askUser);
    if (!status) {
        return PermissionState::degraded(named(
            localizer_, "Could not inspect %@ access",
            "Access state when the browser's automation permission cannot be examined", browser));
    }
    switch (*status) {
        case AutomationStatus::granted:
            return PermissionState::granted();
        case AutomationStatus::wouldRequireConsent:
            return PermissionState::notRequested();
        case AutomationStatus::notPermitted:
            return PermissionState::denied();
        case AutomationStatus::processNotFound:
            return openThenRetry();
        default:
            return PermissionState::degraded(localizer_.format(
                "%@ access check failed (%d)",
                "Access state when the automation check fails; %@ is the browser, %d the status",
                {std::string(toRaw(browser)), std::int64_t{*status}}));
    }
}

void PermissionSystem::launchAndWait(PermissionBrowser browser, TimeInterval timeout) const {
    const auto bundle = bundleIdentifier(browser);
    if (services_.applicationFinishedLaunching(bundle)) return;
    if (!services_.applicationInstalled(bundle)) return;
    const TimeInterval wait = std::isfinite(timeout) && timeout > 0 ? timeout : 0;
    services_.openApplicationInBackground(bundle, wait);
    const TimeInterval end = services_.elapsed() + wait;
    while (services_.elapsed() < end) {
        if (services_.applicationFinishedLaunching(bundle)) return;
        services_.sleep(kLaunchPollInterval);
    }
}

PermissionState PermissionSystem::requestAutomation(PermissionBrowser browser) const {
    const PermissionState current = determineAutomation(browser, false);
    if (current.is(PermissionState::Kind::denied)) {
        // The system will not ask again: send the person to the pane instead.
        PermissionServices* services = &services_;
        loop_.post([services] { services->openAddress(kAutomationPane); });
        return current;
    }
    launchAndWait(browser, kLaunchWait);
    return determineAutomation(browser, true);
}

PermissionState PermissionSystem::probeScreenRecording() const {
    return services_.screenCapturePreflight() ? PermissionState::granted()
                                              : PermissionState::notRequested();
}

PermissionState PermissionSystem::requestScreenRecording() const {
    if (services_.screenCapturePreflight()) return PermissionState::granted();
    services_.requestScreenCaptureAccess();
    services_.primeShareableContent();
    return probeScreenRecording();
}

bool PermissionSystem::openSettings(PermissionCapability capability) const {
    return services_.openAddress(capability.isScreenRecording() ? kScreenRecordingPane
                                                                : kAutomationPane);
}

}  // namespace lumivex
