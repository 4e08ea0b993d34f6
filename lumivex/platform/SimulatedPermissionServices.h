#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/PermissionServices.h"

namespace lumivex {

// A scripted desktop for the permission checks. Time spent in blocking waits (a launch, a poll)
// passes on the simulation's own virtual clock, so nothing really sleeps; a test that needs a call
// to truly block (a probe that does not answer) holds the answers and releases them later.
//
// Every call is recorded in `calls()` as a short line, such as "status com.apple.Safari ask",
// "open com.apple.Safari background", "request screen capture", "open address <address>".
class SimulatedPermissionServices final : public PermissionServices {
  public:
    struct App {
        bool installed = true;
        bool running = false;
        bool finishedLaunching = false;  // while running
        // The automation status a check gives; none: the target cannot be described.
        std::optional<std::int32_t> status = AutomationStatus::wouldRequireConsent;
        // The person's answer to the consent prompt (a check with askUser), which then also becomes
        // the status of later checks. None: asking gives `status` without a prompt.
        std::optional<std::int32_t> answerWhenAsked;
        // Seconds after an open until the system reports it; none: the report never comes.
        std::optional<TimeInterval> openReportsAfter = 0.5;
        // Seconds after an open until the application has finished launching; none: never.
        std::optional<TimeInterval> finishesLaunchingAfter = 1.0;
    };

    SimulatedPermissionServices() = default;
    ~SimulatedPermissionServices() override;

    // Scripting. An application that was never set is not installed.
    void setApp(const std::string& bundleIdentifier, App app);
    App app(const std::string& bundleIdentifier) const;
    void setScreenCaptureAllowed(bool allowed);
    // Whether asking for Screen Recording grants it at once (the person allows in the prompt).
    void setScreenRequestGrants(bool grants);
    void setOpenAddressSucceeds(bool succeeds);

    // While held, automation checks block until released; `waitForHeldCalls(n)` waits until n calls
    // are blocked.
    void holdAutomationAnswers();
    void releaseAutomationAnswers();
    void waitForHeldCalls(std::size_t count);

    std::vector<std::string> calls() const;
    // How many calls were recorded with exactly this line.
    std::size_t callCount(const std::string& line) const;
    void clearCalls();

    // PermissionServices
    bool applicationInstalled(std::string_view bundleIdentifier) override;
    bool applicationRunning(std::string_view bundleIdentifier) override;
    bool applicationFinishedLaunching(std::string_view bundleIdentifier) override;
    bool openApplicationInBackground(std::string_view bundleIdentifier,
                                     TimeInterval timeout) override;
    TimeInterval elapsed() override;
    void sleep(TimeInterval seconds) override;
    std::optional<std::int32_t> automationStatus(std::string_view bundleIdentifier,
                                                 bool askUser) override;
    bool screenCapturePreflight() override;
    void requestScreenCaptureAccess() override;
    void primeShareableContent() override;
    bool openAddress(std::string_view address) override;

  private:
    struct Launch {
        TimeInterval openedAt = 0;
    };

    // Requires mutex_.
    App* find(std::string_view bundleIdentifier);
    bool finishedLaunchingLocked(std::string_view bundleIdentifier);
    void record(std::string line);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, App, std::less<>> apps_;
    std::map<std::string, Launch, std::less<>> launches_;
    TimeInterval elapsed_ = 0;
    bool screenCaptureAllowed_ = false;
    bool screenRequestGrants_ = false;
    bool openAddressSucceeds_ = true;
    bool holding_ = false;
    std::size_t held_ = 0;
    std::vector<std::string> calls_;
};

}  // namespace lumivex
