// Raises a door through the guard engine as the app assembles it (the ladder's first contact, the
// policy's own step, its published phase, the presenter's adapter) on a simulated desktop and
// times how long the door card takes to reach the screen, from the verdict that raises the door:
//   - "first paint": to the card's first paint event on the hero panel, that is the frame drawn
//     into the window's backing store, not yet shown;
//   - "at the X server" (on X11 only): to that frame having reached the X server. The backing
//     store is put to the server in the same turn as the paint; one round trip to the server
//     after that turn returns once the server has taken every request sent before it, the image
//     included. What the server then shows on a real screen (its compositor, the monitor's
//     refresh) is not counted.
// Each round takes the stage down first, so every round builds its windows anew.
//     bench_door [rounds] [--sky]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/engine/assembly/EngineAssembly.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/EngineInterventionAdapter.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/ui/door/DoorStage.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "support/ScriptedEngineClassifier.h"

#ifdef LUMIVEX_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

using namespace lumivex;

namespace {

// One round trip to the X server; false where the app is not on X11.
bool roundTripToServer() {
#ifdef LUMIVEX_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
#else
    return false;
#endif
}

// Notes the first paint of a door card after it is armed.
class FirstCardPaint final : public QObject {
  public:
    void arm() {
        painted = false;
        timer.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted && event->type() == QEvent::Paint &&
            watched->objectName() == QLatin1String("door.card")) {
            painted = true;
            elapsed = timer.nsecsElapsed() / 1e6;
        }
        return false;
    }
    bool painted = false;
    double elapsed = 0;
    QElapsedTimer timer;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int rounds = 20;
    bool sky = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sky") == 0) {
            sky = true;
        } else {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }

    ui::QtMainLoop loop;
    MemoryFileSystem fs;
    MemoryDefaults defaults;
    Calendar calendar{"UTC"};
    MemoryLog log;
    CatalogLocalizer localizer;
    RecordingProcessActivity activity;
    SimulatedDesktop desktop{loop};
    LoopWorkQueues queues{loop};
    SimulatedDisplays displays;
    displays.screenList = {
        ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900), true, 1}};
    BetaEventStore store{BetaEventStore::Environment{fs, defaults, loop, calendar, log, localizer}};
    defaults.set(Intent::Keys::ambientCategories, Json::array());
    Intent intent{defaults, loop.clock(), localizer};
    // Always on guards Social Media; the chat window in front is where it is seen.
    intent.setAmbient("Social Media", true);
    constexpr std::int32_t kChat = 77;
    constexpr std::int32_t kNotes = 78;
    desktop.addApplication(kChat, "com.example.chat", "Chat");
    desktop.addApplication(kNotes, "com.example.notes", "Notes");
    // Every round is a day later on the engine's clock than the last, so that every verdict is a
    // first contact again: an answered door holds its target, and the runaway fuse counts the
    // day's raises. And every round comes back to the chat from another window, as a person
    // does: a window left in place after Leave raises no door again until something else has
    // been in front.
    TimeInterval daysLater = 0;
    EngineAssembly assembly{EngineAssembly::Environment{
        .desktop = desktop.services(activity, queues, loop),
        .store = store,
        .intent = intent,
        .classifier = std::make_shared<ScriptedEngineClassifier>(loop),
        .calendar = calendar,
        .localizer = localizer,
        .diagnostics = log,
        .clock = [&loop, &daysLater] { return loop.now() + daysLater; }}};
    Engine& engine = assembly.engine();
    EngineInterventionAdapter adapter{engine};
    DoorPresenter presenter{DoorPresenter::Environment{
        adapter, loop, localizer, log, *desktop.workspace, *desktop.capture, displays}};
    ui::DoorStage stage{
        ui::DoorStage::Environment{presenter, adapter, loop, displays, *desktop.workspace,
                                   *desktop.capture, log, localizer},
        sky ? ui::heroSkyBand() : ui::DadiSkyBand{}};
    presenter.setOverlay(&stage);

    FirstCardPaint probe;
    app.installEventFilter(&probe);
    const auto spin = [&](int ms, const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    };
    spin(200, [] { return false; });

    std::vector<double> samples;
    std::vector<double> atServer;
    for (int round = 0; round < rounds; ++round) {
        daysLater = 86400.0 * round;
        desktop.bringToFront(kNotes);
        engine.handleFrontmostApplicationChange(kNotes, engine.now());
        desktop.bringToFront(kChat);
        engine.handleFrontmostApplicationChange(kChat, engine.now());
        probe.arm();
        // One confident verdict on the window in front: the ladder's first contact raises the
        // door on it.
        engine.record(LadderVerdict{.label = "Social Media",
                                    .conf = 0.9,
                                    .source = VerdictSource::app,
                                    .confirmed = true,
                                    .app = "Chat",
                                    .bundleIdentifier = std::string("com.example.chat"),
                                    .receivedAt = engine.now()});
        spin(2000, [&] { return probe.painted; });
        if (probe.painted) {
            samples.push_back(probe.elapsed);
            // The turn that painted the card has put it to the server.
            if (roundTripToServer()) atServer.push_back(probe.timer.nsecsElapsed() / 1e6);
        }
        // Answer and take the stage down at once before the next round.
        const std::optional<InterventionTarget> door;
        engine.handleIntervention(InterventionAction::leave(door, engine.now()));
        presenter.teardownSurfaces();
        spin(100, [] { return false; });
    }
    presenter.setOverlay(nullptr);
    if (samples.empty()) {
        std::fprintf(stderr, "the card never reached the screen\n");
        return 1;
    }
    // Every round is measured; one without a door is a fault of the bench, said as such.
    const bool everyRound = samples.size() == static_cast<std::size_t>(rounds);
    if (!everyRound) {
        std::fprintf(stderr, "the card reached the screen in only %zu of %d rounds\n",
                     samples.size(), rounds);
    }
    const auto report = [&](std::vector<double>& times, const char* what) {
        if (times.empty()) return;
        std::sort(times.begin(), times.end());
        std::printf(
            "door raise -> card's %s over %zu rounds (%s): median %.1f ms, min %.1f ms, "
            "max %.1f ms\n",
            what, times.size(), sky ? "hero sky" : "plain aperture", times[times.size() / 2],
            times.front(), times.back());
    };
    report(samples, "first paint");
    report(atServer, "frame at the X server");
    return everyRound ? 0 : 1;
}
