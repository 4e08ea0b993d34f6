#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lumivex/platform/Date.h"

namespace lumivex {

// The status codes of an automation permission check.
struct AutomationStatus {
    static constexpr std::int32_t granted = 0;                  // allowed
    static constexpr std::int32_t wouldRequireConsent = -1744;  // the person has not been asked
    static constexpr std::int32_t notPermitted = -1743;         // the person refused
    static constexpr std::int32_t processNotFound = -600;       // the application is not running
};

// What the permission checks need of the system: applications by bundle identifier, the automation
// permission, Screen Recording and the System Settings panes.
//
// The application and automation operations may block (a launch, the system's consent prompt) and
// are called only off the main loop; the Screen Recording and Settings operations are called on the
// main loop and must answer at once. Implementations are safe to call from several threads.
class PermissionServices {
  public:
    virtual ~PermissionServices() = default;

    // Whether an application with this bundle identifier is installed.
    virtual bool applicationInstalled(std::string_view bundleIdentifier) = 0;
    // Whether an instance with this bundle identifier runs, and whether one has finished launching.
    virtual bool applicationRunning(std::string_view bundleIdentifier) = 0;
    virtual bool applicationFinishedLaunching(std::string_view bundleIdentifier) = 0;
    // Opens the application without bringing it to the front, then blocks until the system reports
    // the open as done or `timeout` seconds have passed. True when the report came in time.
    virtual bool openApplicationInBackground(std::string_view bundleIdentifier,
                                             TimeInterval timeout) = 0;

    // Monotonic seconds, and a blocking pause, for the waits around a launch.
    virtual TimeInterval elapsed() = 0;
    virtual void sleep(TimeInterval seconds) = 0;

    // The automation permission for sending any event to the application: one of the
    // AutomationStatus codes or another error status; none when the target could not be described.
    // With `askUser` the system may show its consent prompt and the call blocks until the person
    // answers.
    virtual std::optional<std::int32_t> automationStatus(std::string_view bundleIdentifier,
                                                         bool askUser) = 0;

    // Whether this process may record the screen (never prompts).
    virtual bool screenCapturePreflight() = 0;
    // Asks for Screen Recording; the system may prompt. Returns at once.
    virtual void requestScreenCaptureAccess() = 0;
    // Starts listing the shareable windows without waiting, which makes the system register this
    // process for Screen Recording.
    virtual void primeShareableContent() = 0;

    // Opens an address (a System Settings pane); false when it does not parse or cannot be opened.
    virtual bool openAddress(std::string_view address) = 0;
};

}  // namespace lumivex
