#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/Accessibility.h"
#include "lumivex/platform/BrowserScripting.h"
#include "lumivex/platform/Lifetime.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/Logs.h"
#include "lumivex/platform/MainLoop.h"
#include "lumivex/platform/ProcessLauncher.h"
#include "lumivex/platform/ScreenCapture.h"
#include "lumivex/platform/Signal.h"
#include "lumivex/platform/TextRecognizer.h"
#include "lumivex/platform/WorkQueue.h"
#include "lumivex/platform/Workspace.h"
#include "lumivex/desktop/HealthWording.h"
#include "lumivex/ui/platform/SessionSignals.h"

namespace lumivex::app {

// The desktop of this session as the app observes it when no scenario is given: the X11
// workspace, window capture and Tesseract when an X11 display opens (XWayland included); when
// none opens, stand-ins that observe nothing, and a health text saying so. Accessibility comes
// from the session's accessibility bus (its absence is a health text too), browsers are never
// scriptable here, and sleep, lock and session end come from logind and the screensaver as the
// workspace's signals. Main loop only; the services themselves follow their interfaces.
class LinuxDesktop {
  public:
    // The technical detail behind each health text goes to `diagnostics` when given.
    LinuxDesktop(MainLoop& loop, WorkQueues& queues, const Localizer& localizer,
                 DiagnosticsLog* diagnostics = nullptr);
    ~LinuxDesktop();
    LinuxDesktop(const LinuxDesktop&) = delete;
    LinuxDesktop& operator=(const LinuxDesktop&) = delete;

    // Whether the workspace and capture are the real X11 ones.
    bool observesX11() const { return observesX11_; }

    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<BrowserScripting> browsers;
    std::shared_ptr<ScreenCapture> capture;
    std::shared_ptr<TextRecognizer> recognizer;

    // The permission coordinator's checks for this desktop: browsers unsupported, capture where
    // the X11 display is, nothing to prompt or open.
    PermissionCoordinator::Functions permissions() const;
    // Whether Leave can close a browser tab here: no browser takes commands, but the workspace
    // can send the browser its close-tab key.
    bool closesTabs() const { return workspace && workspace->closesTabsByKey(); }
    // The names of the known browsers this desktop has installed (by their desktop entries).
    std::vector<std::string> installedBrowsers() const;
    // Sleep, lock and session end; none in a build without D-Bus.
    ui::SessionSignals* sessionSignals() const { return sessionSignals_.get(); }

    // What part of the desktop cannot be observed, as one text; none while all of it can.
    const Published<std::optional<std::string>>& health() const { return health_; }
    // Sets or clears one source's problem ("display", "recognition", ...): the health is every
    // source's problem in a person's words, in the order of their names; `detail` goes to the
    // diagnostics log only.
    void setProblem(const std::string& source, HealthProblem problem, const std::string& detail);
    void clearProblem(const std::string& source);
    // A problem already said in a person's words, with nothing more for the log.
    void setWordedProblem(const std::string& source, const std::string& text);

    // Set while the browser in front is not on the accessibility bus (the desktop's
    // accessibility is off, or the browser was started before it was turned on): what that
    // means and the step that turns it on, for Settings › Access.
    const Published<std::optional<std::string>>& browserOffBus() const { return browserOffBus_; }

    // The sentence for a browser that is not on the bus, and the one step that puts it there.
    static std::string offBusText(const std::string& browser, const Localizer& localizer);

  private:
    void standIns();
    void useAccessibilityBus();
    // Asks, off the main loop, whether the browser in front is on the accessibility bus; a
    // browser found off it is asked once more a little later (one that has just started joins
    // the bus a moment after its window shows).
    void checkFrontBrowser(bool again = true);
    void listenToSession();

    MainLoop& loop_;
    const Localizer& localizer_;
    PosixProcessLauncher launcher_;
    std::unique_ptr<ui::SessionSignals> sessionSignals_;
    bool observesX11_ = false;
    void publish();

    DiagnosticsLog* diagnostics_ = nullptr;
    std::map<std::string, std::string> problems_;
    std::map<std::string, std::string> details_;
    Published<std::optional<std::string>> health_;
    Published<std::optional<std::string>> browserOffBus_;
    WorkQueues& queues_;
    std::function<bool(std::int32_t)> isOnBus_;
    static constexpr TimeInterval kBusRecheckDelay = 5;
    TaskHandle recheck_;
    std::vector<Subscription> subscriptions_;
    Lifetime lifetime_;
};

}  // namespace lumivex::app
