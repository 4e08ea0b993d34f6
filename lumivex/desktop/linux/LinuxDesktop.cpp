#include "lumivex/desktop/linux/LinuxDesktop.h"

#include "lumivex/desktop/HealthWording.h"
#include "lumivex/desktop/linux/TesseractIdleRelease.h"
#include "lumivex/desktop/linux/TesseractRecognizer.h"
#include "lumivex/desktop/linux/X11ScreenCapture.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/desktop/linux/atspi/LinuxPermissions.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/observation/DetectorTables.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedTextRecognizer.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"

#include <unistd.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumivex {

LinuxDesktop::LinuxDesktop(MainLoop& loop, WorkQueues& queues, const Localizer& localizer,
                           DiagnosticsLog* diagnostics)
    : loop_(loop),
      localizer_(localizer),
      diagnostics_(diagnostics),
      health_(localizer, diagnostics),
      queues_(queues) {
    auto untrusted = std::make_shared<SimulatedAccessibility>();
    untrusted->setTrusted(false);
    accessibility = std::move(untrusted);
    useAccessibilityBus();
    std::string failure;
    std::shared_ptr<X11Workspace> x11 = X11Workspace::open(loop, launcher_, {}, &failure);
    std::shared_ptr<X11ScreenCapture> shot =
        x11 ? X11ScreenCapture::open(queues.serial("lumivex.screen-capture"), {}, &failure)
            : nullptr;
    if (!x11 || !shot) {
        standIns();
        health_.setProblem("display", HealthProblem::noDisplay, failure);
        listenToSession();
        return;
    }
    observesX11_ = true;
#if defined(__GLIBC__)
    // A window's picture is megabytes, and so are Tesseract's buffers: blocks that large are
    // mapped on their own and go back to the system when freed. By default the C library learns
    // to put them in the heap of the thread that read them, which keeps the memory once the
    // reading is over. The line sits well above the 128 KiB of a whole sentence vector, so
    // one made now and then is not mapped and faulted in afresh.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
    subscriptions_.push_back(x11->connectionLost.subscribe([this](const std::string& text) {
        health_.setProblem("display", HealthProblem::displayLost, text);
    }));
    workspace = std::move(x11);
    capture = std::move(shot);
    subscriptions_.push_back(
        workspace->applicationActivated.subscribe([this](std::int32_t) { checkFrontBrowser(); }));
    checkFrontBrowser();
    // Tesseract starts when a capture first needs reading (its start is a tenth of a second
    // and tens of megabytes) and goes again after a spell without reading; missing data is
    // found at once, off the main loop, and becomes the health text, as does a start that fails
    // later.
    const auto report = [&loop, weak = lifetime_.weak(), this](std::optional<std::string> problem) {
        loop.post([weak, this, problem = std::move(problem)] {
            if (weak.expired()) return;
            if (problem) {
                health_.setProblem("recognition", HealthProblem::recognitionMissing, *problem);
            } else {
                health_.clearProblem("recognition");
            }
        });
    };
    const auto started = [report, &loop, weak = lifetime_.weak(),
                          this](const std::optional<std::string>& problem) {
        report(problem);
        if (problem) return;
        loop.post([weak, this] {
            if (!weak.expired()) recognizerRelease_->engineStarted();
        });
    };
    auto tesseract = std::make_shared<TesseractRecognizer>(TesseractRecognizer::Options{}, started);
    recognizer = tesseract;
    recognizerRelease_ = std::make_unique<TesseractIdleRelease>(loop, queues.utility(), tesseract);
    queues.utility()->async([tesseract, report] { report(tesseract->checkData()); });
    listenToSession();
}

void LinuxDesktop::useAccessibilityBus() {
    auto bus = std::make_shared<AtspiAccessibility>(loop_);
    accessibility = bus;
    // Without the bus, window text is read from the window's picture only: say so, and how to
    // turn it on; why the bus did not answer goes to the log.
    const auto update = [this, bus = bus.get()] {
        if (bus->isProcessTrusted()) {
            health_.clearProblem("accessibility");
            return;
        }
        health_.setProblem("accessibility", HealthProblem::accessibilityOff,
                           bus->untrustedReason());
    };
    update();
    subscriptions_.push_back(bus->trustChanged.subscribe(update));
    subscriptions_.push_back(bus->trustChanged.subscribe([this] { checkFrontBrowser(); }));
    isOnBus_ = [bus = std::weak_ptr<AtspiAccessibility>(bus)](std::int32_t pid) {
        const auto live = bus.lock();
        return live && live->isOnBus(pid);
    };
    pageReader_ = std::make_shared<AccessibilityReader>(
        bus, queues_.serial(std::string(AccessibilityReader::queueLabel)), loop_);
}

LinuxDesktop::PagesOnBus LinuxDesktop::pagesOnBus(
    const std::optional<AccessibilityReader::Readout>& readout) {
    if (!readout || readout->busy) return PagesOnBus::notYet;
    // A document with an address shares its page, a web host's or the browser's own ("about:blank"
    // of an empty tab, "about:newtab"), text or none.
    if (!readout->host.empty() || (readout->webContent && readout->addressed) ||
        (readout->webContent && !readout->text.empty())) {
        return PagesOnBus::shared;
    }
    return PagesOnBus::none;
}

void LinuxDesktop::checkFrontBrowser(bool again) {
    const auto front = workspace ? workspace->frontmostApplication() : std::nullopt;
    const auto browser =
        front ? Detector::browserName(front->bundleIdentifier, *DetectorTables::shared())
              : std::nullopt;
    // Only a browser in front tells: another application leaves the last answer standing.
    if (!front || !browser) return;
    if (!isOnBus_ || !accessibility->isProcessTrusted()) {
        // With the bus off the accessibility problem already says it all.
        if (browserGap_.get()) browserGap_.set(std::nullopt);
        health_.clearProblem("browser");
        return;
    }
    queues_.utility()->async([pid = front->pid, name = *browser, isOnBus = isOnBus_,
                              weak = lifetime_.weak(), &loop = loop_, this, again] {
        const bool on = isOnBus(pid);
        loop.post([weak, this, pid, on, name, again] {
            if (weak.expired()) return;
            if (!on) {
                settleFrontBrowser(name, BrowserReach::offBus, again);
                return;
            }
            pageReader_->read(
                pid, lifetime_.guard(
                         [this, name, again](std::optional<AccessibilityReader::Readout> readout) {
                             switch (pagesOnBus(readout)) {
                                 case PagesOnBus::shared:
                                     settleFrontBrowser(name, std::nullopt, again);
                                     break;
                                 case PagesOnBus::none:
                                     settleFrontBrowser(name, BrowserReach::noPages, again);
                                     break;
                                 case PagesOnBus::notYet:
                                     // Nothing to tell yet: the last answer stands until the page
                                     // has loaded.
                                     if (again) checkAgainLater();
                                     break;
                             }
                         }));
        });
    });
}

void LinuxDesktop::settleFrontBrowser(const std::string& browser, std::optional<BrowserReach> reach,
                                      bool again) {
    std::optional<BrowserGap> gap;
    if (reach) gap = lumivex::browserGap(*reach, browser, localizer_);
    if (gap) {
        health_.setWordedProblem("browser", gap->text);
    } else {
        health_.clearProblem("browser");
    }
    browserGap_.setIfChanged(std::move(gap));
    if (reach && again) checkAgainLater();
}

void LinuxDesktop::checkAgainLater() {
    recheck_.cancel();
    recheck_ =
        loop_.postAfter(kBusRecheckDelay, lifetime_.guard([this] { checkFrontBrowser(false); }));
}

void LinuxDesktop::listenToSession() {
    sessionSignals_ = std::make_unique<SessionSignals>(loop_, *workspace);
    // Where sleep, lock and session end come from, once this session is looked up.
    subscriptions_.push_back(sessionSignals_->sessionLookedUp().subscribe([this] {
        if (!diagnostics_) return;
        for (const auto& source : sessionSignals_->sources()) {
            diagnostics_->append("session: " + source);
        }
    }));
}

Desktop LinuxDesktop::desktop() const {
    return Desktop{{.workspace = workspace,
                    .accessibility = accessibility,
                    .capture = capture,
                    .recognizer = recognizer,
                    .pageReader = pageReader_},
                   &health_.text(),
                   permissions()};
}

PermissionCoordinator::Functions LinuxDesktop::permissions() const {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return linuxPermissions::coordinatorFunctions(
        DesktopSession{.x11 = observesX11_, .wayland = wayland && *wayland}, localizer_);
}

bool LinuxDesktop::applicationInstalled(std::string_view identifier) const {
    return x11::isInstalled(identifier, x11::DesktopEntryIndex::dataFolders());
}

LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::standIns() {
    workspace = std::make_shared<SimulatedWorkspace>(static_cast<std::int32_t>(::getpid()));
    auto none = std::make_shared<SimulatedScreenCapture>(
        std::make_shared<LoopWorkQueue>(loop_, "lumivex.screen-capture"));
    none->setPermitted(false);
    capture = std::move(none);
    recognizer = std::make_shared<SimulatedTextRecognizer>();
}

}  // namespace lumivex
