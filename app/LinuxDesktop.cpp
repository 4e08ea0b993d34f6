#include "LinuxDesktop.h"

#include "lumivex/platform/SimulatedAccessibility.h"
#include "lumivex/platform/SimulatedBrowserScripting.h"
#include "lumivex/platform/SimulatedScreenCapture.h"
#include "lumivex/platform/SimulatedTextRecognizer.h"
#include "lumivex/platform/SimulatedWorkspace.h"

#ifdef LUMIVEX_LINUX_DESKTOP
#include "lumivex/platform/linux/TesseractRecognizer.h"
#include "lumivex/platform/linux/X11ScreenCapture.h"
#include "lumivex/platform/linux/X11Workspace.h"
#endif

#ifdef LUMIVEX_ATSPI_DESKTOP
#include "lumivex/platform/linux/atspi/AtspiAccessibility.h"
#include "lumivex/platform/linux/atspi/LinuxBrowserScripting.h"
#include "lumivex/platform/linux/atspi/LinuxPermissions.h"
#endif

#include <unistd.h>

#include <cstdlib>

namespace lumivex::app {

namespace {

std::string cannotObserve(const std::string& reason) {
    return "Lumivex cannot observe the desktop: " + reason +
           ". It needs an X11 session (on Wayland, apps running through XWayland).";
}

}  // namespace

LinuxDesktop::LinuxDesktop(MainLoop& loop, WorkQueues& queues, const Localizer& localizer)
    : loop_(loop), localizer_(localizer) {
    auto untrusted = std::make_shared<SimulatedAccessibility>();
    untrusted->setTrusted(false);
    accessibility = std::move(untrusted);
    browsers = std::make_shared<SimulatedBrowserScripting>();
    useAccessibilityBus();
#ifdef LUMIVEX_LINUX_DESKTOP
    std::string failure;
    std::shared_ptr<X11Workspace> x11 = X11Workspace::open(loop, launcher_, {}, &failure);
    std::shared_ptr<X11ScreenCapture> shot =
        x11 ? X11ScreenCapture::open(queues.serial("lumivex.screen-capture"), {}, &failure)
            : nullptr;
    if (!x11 || !shot) {
        standIns();
        setProblem("display", cannotObserve(failure));
        listenToSession();
        return;
    }
    observesX11_ = true;
    subscriptions_.push_back(x11->connectionLost.subscribe(
        [this](const std::string& text) { setProblem("display", text); }));
    workspace = std::move(x11);
    capture = std::move(shot);
    // Tesseract starts when a capture first needs reading (its start is a tenth of a second
    // and tens of megabytes); missing data is found at once, off the main loop, and becomes the
    // health text, as does a start that fails later.
    const auto report = [&loop, weak = lifetime_.weak(), this](std::optional<std::string> problem) {
        loop.post([weak, this, problem = std::move(problem)] {
            if (!weak.expired()) setProblem("recognition", problem);
        });
    };
    auto tesseract = std::make_shared<TesseractRecognizer>(
        TesseractRecognizer::Options{},
        [report](const std::optional<std::string>& problem) { report(problem); });
    recognizer = tesseract;
    queues.utility()->async([tesseract, report] { report(tesseract->checkData()); });
#else
    static_cast<void>(queues);
    standIns();
    setProblem("display", cannotObserve("this build has no X11 support"));
#endif
    listenToSession();
}

void LinuxDesktop::useAccessibilityBus() {
#ifdef LUMIVEX_ATSPI_DESKTOP
    browsers = std::make_shared<LinuxBrowserScripting>();
    auto bus = std::make_shared<AtspiAccessibility>(loop_);
    accessibility = bus;
    // Without the bus, window text is read from the window's picture only: say so, and how to
    // turn it on.
    const auto update = [this, bus = bus.get()] {
        const auto answer = linuxPermissions::accessibility(bus->isProcessTrusted(), localizer_);
        if (answer.howToTurnOn.empty()) {
            setProblem("accessibility", std::nullopt);
            return;
        }
        setProblem("accessibility",
                   localizer_.format("Lumivex cannot read window text: %@. %@",
                                     "Health line when the desktop's accessibility bus is off: "
                                     "why, then how to turn it on.",
                                     {bus->untrustedReason(), answer.howToTurnOn}));
    };
    update();
    subscriptions_.push_back(bus->trustChanged.subscribe(update));
#endif
}

void LinuxDesktop::listenToSession() {
    sessionSignals_ = std::make_unique<ui::SessionSignals>(*workspace);
}

PermissionCoordinator::Functions LinuxDesktop::permissions() const {
#ifdef LUMIVEX_ATSPI_DESKTOP
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return linuxPermissions::coordinatorFunctions(
        DesktopSession{.x11 = observesX11_, .wayland = wayland && *wayland}, localizer_);
#else
    return {};
#endif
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

void LinuxDesktop::setProblem(const std::string& source, std::optional<std::string> text) {
    if (text) {
        problems_[source] = std::move(*text);
    } else {
        problems_.erase(source);
    }
    std::optional<std::string> joined;
    for (const auto& [name, problem] : problems_) {
        joined = joined ? *joined + " " + problem : problem;
    }
    health_.setIfChanged(joined);
}

}  // namespace lumivex::app
