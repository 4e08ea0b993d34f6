#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/desktop/Desktop.h"
#include "lumivex/desktop/DesktopHealth.h"
#include "lumivex/desktop/HealthWording.h"
#include "lumivex/desktop/linux/SessionSignals.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/ports/ScreenCapture.h"
#include "lumivex/platform/ports/TextRecognizer.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

class TesseractIdleRelease;

// The desktop of this session as the app observes it when no scenario is given: the X11
// workspace, window capture and Tesseract when an X11 display opens (XWayland included); when
// none opens, stand-ins that observe nothing, and a health text saying so. Accessibility comes
// from the session's accessibility bus (its absence is a health text too), a browser's page among
// it, and sleep, lock and session end come from logind and the screensaver as the
// workspace's signals. Main loop only; the services themselves follow their interfaces.
//
// The app makes one when no scenario is given and hands its bundle (`desktop()`) on, as it
// hands on the simulated desktop's for a scenario.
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

    // This desktop as one bundle: the services below, the health and the permission checks.
    Desktop desktop() const;

    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<ScreenCapture> capture;
    std::shared_ptr<TextRecognizer> recognizer;

    // The permission coordinator's checks for this desktop: capture where the X11 display is,
    // nothing to prompt or open.
    PermissionCoordinator::Functions permissions() const;
    // Whether Leave can close a browser tab here: no browser takes commands, but the workspace
    // can send the browser its close-tab key.
    bool closesTabs() const { return workspace && workspace->closesTabsByKey(); }
    // Whether the application with this identifier is installed here (by its desktop entry).
    bool applicationInstalled(std::string_view identifier) const;
    // Sleep, lock and session end. Where they come from goes to the diagnostics log once the
    // session is looked up.
    SessionSignals& sessionSignals() const { return *sessionSignals_; }

    // What part of the desktop cannot be observed, as one text; none while all of it can. Each
    // source ("display", "recognition", "accessibility", "browser") has its own problem.
    const Published<std::optional<std::string>>& health() const { return health_.text(); }

    // Set while the accessibility bus does not give the pages of the browser in front: it has not
    // joined the bus (the desktop's accessibility is off, or the browser was started before it
    // was turned on), or it has but the page it shows has no tree there (a browser built on
    // Chromium started without its accessibility option). Says what that means and the step
    // that fixes it, for Settings › Access.
    const Published<std::optional<BrowserGap>>& browserGap() const { return browserGap_; }

    // What a read of a browser's window over the bus says of its pages there.
    enum class PagesOnBus {
        shared,  // a web document with an address (any: an empty tab's too) or with text
        none,    // no web document, or one with neither address nor text, and not loading
        notYet,  // the window could not be read, or its page is still loading
    };
    static PagesOnBus pagesOnBus(const std::optional<AccessibilityReader::Readout>& readout);

  private:
    void standIns();
    void useAccessibilityBus();
    // Asks, off the main loop, whether the browser in front is on the accessibility bus and, when
    // it is, reads its window there for the page; a browser found off the bus or without its page
    // is asked once more a little later (one that has just started joins the bus and builds its
    // page a moment after its window shows).
    void checkFrontBrowser(bool again = true);
    // The answer for the browser named `browser`: none when its pages are on the bus.
    void settleFrontBrowser(const std::string& browser, std::optional<BrowserReach> reach,
                            bool again);
    void checkAgainLater();
    void listenToSession();

    MainLoop& loop_;
    const Localizer& localizer_;
    PosixProcessLauncher launcher_;
    std::unique_ptr<SessionSignals> sessionSignals_;
    bool observesX11_ = false;

    DiagnosticsLog* diagnostics_ = nullptr;
    DesktopHealth health_;
    Published<std::optional<BrowserGap>> browserGap_;
    // Reads windows and pages on the bus, for the engine and for the check of the front browser:
    // one queue, one memory of the windows read.
    std::shared_ptr<AccessibilityReader> pageReader_;
    WorkQueues& queues_;
    std::function<bool(std::int32_t)> isOnBus_;
    static constexpr TimeInterval kBusRecheckDelay = 5;
    TaskHandle recheck_;
    std::unique_ptr<TesseractIdleRelease> recognizerRelease_;
    std::vector<Subscription> subscriptions_;
    Lifetime lifetime_;
};

}  // namespace lumivex
