// Raises a door through the guard engine (the policy's own step, its published phase, the
// presenter's adapter) on a simulated desktop and times how long the door card takes to reach
// the screen: from the effect that raises the door to the first paint of the card on the hero
// panel. Each round takes the stage down first, so every round builds its windows anew.
//     bench_door [rounds] [--sky]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "lumivex/engine/core/Engine.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/Calendar.h"
#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/Logs.h"
#include "lumivex/platform/ProcessActivity.h"
#include "lumivex/platform/SimulatedAccessibility.h"
#include "lumivex/platform/SimulatedScreenCapture.h"
#include "lumivex/platform/SimulatedWorkspace.h"
#include "lumivex/platform/UserDefaults.h"
#include "lumivex/platform/WorkQueue.h"
#include "lumivex/present/EngineInterventionAdapter.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/ui/door/DoorStage.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "support/ScriptedEngineClassifier.h"

using namespace lumivex;

namespace {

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
    SimulatedWorkspace workspace;
    SimulatedAccessibility accessibility;
    RecordingProcessActivity activity;
    SimulatedScreenCapture capture{std::make_shared<LoopWorkQueue>(loop, "capture")};
    SimulatedDisplays displays;
    displays.screenList = {
        ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900), true, 1}};
    BetaEventStore store{BetaEventStore::Environment{fs, defaults, loop, calendar, log, localizer}};
    defaults.set(Intent::Keys::ambientCategories, Json::array());
    Intent intent{defaults, loop.clock(), localizer};
    Engine engine{
        Engine::Environment{.store = store,
                            .intent = intent,
                            .clock = [&loop] { return loop.now(); },
                            .loop = loop,
                            .workspace = workspace,
                            .accessibility = accessibility,
                            .processActivity = activity,
                            .diagnostics = log,
                            .localizer = localizer,
                            .classifier = std::make_shared<ScriptedEngineClassifier>(loop)}};
    EngineInterventionAdapter adapter{engine};
    GrantStreakStore streaks{store};
    DoorPresenter presenter{DoorPresenter::Environment{adapter, loop, localizer, log, streaks,
                                                       workspace, capture, displays}};
    ui::DoorStage stage{ui::DoorStage::Environment{presenter, adapter, loop, displays, workspace,
                                                   capture, log, localizer},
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
    for (int round = 0; round < rounds; ++round) {
        // A new target each round: an answered door holds or quiets its own target.
        const InterventionTarget target("Target " + std::to_string(round));
        probe.arm();
        engine.handleIntervention(InterventionAction::sustainedMatch(
            target, loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
            InterventionPresentationSurface::door));
        spin(2000, [&] { return probe.painted; });
        if (probe.painted) samples.push_back(probe.elapsed);
        // Answer and take the stage down at once before the next round.
        engine.handleIntervention(InterventionAction::leave(std::nullopt, loop.now()));
        presenter.teardownSurfaces();
        spin(100, [] { return false; });
    }
    presenter.setOverlay(nullptr);
    if (samples.empty()) {
        std::fprintf(stderr, "the card never reached the screen\n");
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    std::printf(
        "door raise -> card's first frame over %zu rounds (%s): median %.1f ms, "
        "min %.1f ms, max %.1f ms\n",
        samples.size(), sky ? "hero sky" : "plain aperture", samples[samples.size() / 2],
        samples.front(), samples.back());
    return 0;
}
