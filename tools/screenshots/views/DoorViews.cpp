// The door on the veil stage in each friction, the typed-reason strip, the chip, and the
// intervention card's faces, over a scripted engine on a simulated 1440 × 900 desktop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

#include "Catalogue.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/card/InterventionPresenter.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/ui/card/InterventionCardPanel.h"
#include "lumivex/ui/door/DadiStageRoot.h"
#include "lumivex/ui/door/DoorCard.h"
#include "lumivex/ui/door/DoorStage.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "support/FakeInterventionEngine.h"

namespace lumivex::screenshots {
namespace {

using testing::contextFor;
using testing::FakeInterventionEngine;

void pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < milliseconds);
}

// Everything a door needs, on one simulated screen the size of the shot.
struct DoorWorld {
    explicit DoorWorld(const Shot& shot) {
        displays.screenList = {ScreenInfo{"main", Rect(0, 0, shot.size.width(), shot.size.height()),
                                          Rect(0, 0, shot.size.width(), shot.size.height()), true,
                                          1}};
        displays.reduceMotionOn = shot.reduceMotion;
        engine.reply = [this](const InterventionAction& action) {
            if (const auto* c = action.as<InterventionAction::ContinueIntentionally>()) {
                if (!c->intent.empty()) engine.publishPhase(InterventionPhase::watching());
            } else if (action.as<InterventionAction::Leave>()) {
                engine.publishPhase(InterventionPhase::watching());
            }
            return std::vector<InterventionEffect>{};
        };
        sky = shot.allowGl ? ui::heroSkyBand([hour = shot.hour] { return hour; },
                                             [] {
                                                 return HeroSkyMoonState{0.62, true, false};
                                             })
                           : ui::heroSkyBand([hour = shot.hour] { return hour; },
                                             [] {
                                                 return HeroSkyMoonState{0.62, true, false};
                                             },
                                             false);
    }

    void open(const InterventionTarget& target, DadiReason reason = DadiReason::firstContact()) {
        engine.publishPhase(InterventionPhase::choosing(
            contextFor(target, InterventionPresentationSurface::door, reason)));
        pump(30);
    }
    void grant() {
        presenter.requestContinue(DoorPresenter::InputSource::button);
        pump(30);
    }

    ui::QtMainLoop loop;
    MemoryLog log;
    CatalogLocalizer localizer;
    SimulatedWorkspace workspace;
    SimulatedScreenCapture capture{std::make_shared<LoopWorkQueue>(loop, "capture")};
    SimulatedDisplays displays;
    FakeInterventionEngine engine;
    DoorPresenter presenter{
        DoorPresenter::Environment{engine, loop, localizer, log, workspace, capture, displays}};
    ui::DadiSkyBand sky;
    std::unique_ptr<ui::DoorStage> stage;
};

// Shows the first stage window (or the chip) as the shot, once the door has arrived.
class DoorShot final : public QWidget {
  public:
    DoorShot(const Shot& shot, std::function<void(DoorWorld&)> script, bool chip = false)
        : world_(std::make_unique<DoorWorld>(shot)), chip_(chip) {
        world_->stage = std::make_unique<ui::DoorStage>(
            ui::DoorStage::Environment{world_->presenter, world_->engine, world_->loop,
                                       world_->displays, world_->workspace, world_->capture,
                                       world_->log, world_->localizer},
            world_->sky);
        world_->presenter.setOverlay(world_->stage.get());
        pump(50);
        script(*world_);
        pump(50);
        if (auto* root = world_->stage->root(0)) {
            root->settleAnimations();
            if (auto* content = root->content()) {
                static_cast<ui::DoorOverlayContent*>(content)->card()->finishEntrances();
            }
        }
        pump(200);
    }
    ~DoorShot() override {
        world_->presenter.setOverlay(nullptr);
        world_->stage.reset();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (chip_) {
            p.fillRect(rect(), QColor(40, 44, 52));
            if (auto* chip = world_->stage->chipWindow()) {
                p.drawPixmap(chip->geometry().topLeft(), chip->grab());
            }
            return;
        }
        const auto windows = world_->stage->windows();
        if (!windows.empty()) p.drawPixmap(0, 0, windows.front()->grab());
    }

  private:
    std::unique_ptr<DoorWorld> world_;
    bool chip_;
};

const InterventionTarget kSocial("Social Media");

const Registration doorClick("door-click", [](const Shot& shot) {
    return std::make_unique<DoorShot>(shot, [](DoorWorld& w) { w.open(kSocial); });
});

const Registration doorHold("door-hold", [](const Shot& shot) {
    return std::make_unique<DoorShot>(shot, [](DoorWorld& w) {
        w.open(kSocial);
        w.grant();
        w.open(kSocial, DadiReason::recentContact(4));
    });
});

const Registration doorTyped("door-typed", [](const Shot& shot) {
    return std::make_unique<DoorShot>(shot, [](DoorWorld& w) {
        w.open(kSocial);
        w.grant();
        w.open(kSocial);
        w.grant();
        w.open(kSocial);
        w.grant();  // the third Continue asks for a reason
    });
});

const Registration doorTypedRefused("door-typed-refused", [](const Shot& shot) {
    return std::make_unique<DoorShot>(shot, [](DoorWorld& w) {
        for (int i = 0; i < 3; ++i) {
            w.open(kSocial);
            w.grant();
        }
        w.presenter.confirmTypedContinue();
        pump(30);
    });
});

const Registration doorRule("door-rule-held", [](const Shot& shot) {
    return std::make_unique<DoorShot>(shot, [](DoorWorld& w) {
        w.engine.ruleName = "a-very-long-name-for-a-video-site.example.com";
        auto context =
            contextFor(InterventionTarget("Blocked site", "Blocked site", Uuid::random()),
                       InterventionPresentationSurface::door);
        context.heldUntil = w.loop.now() + 600;
        w.engine.publishPhase(InterventionPhase::choosing(context));
        pump(30);
    });
});

const Registration doorChip("door-chip", [](const Shot& shot) {
    return std::make_unique<DoorShot>(
        shot,
        [](DoorWorld& w) {
            w.engine.publishGrant(IntentionalUseStatus{kSocial, w.loop.now() + 7.5});
            pump(1200);
        },
        true);
});

// ---- The card panel ----

struct CardWorld {
    CardWorld() {
        displays.screenList = {
            ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900), true, 1}};
        engine.effectsHandler = [this](const std::vector<InterventionEffect>& effects) {
            presenter.consume(effects);
        };
        presenter.setWindows(&panel);
    }
    ~CardWorld() { presenter.setWindows(nullptr); }
    void raise(std::optional<std::string> task = std::nullopt) {
        this->task = std::move(task);
        const auto context = contextFor("Social Media", InterventionPresentationSurface::dadi);
        engine.publishPhase(InterventionPhase::choosing(context));
        presenter.consume({InterventionEffect::presentChoice(context)});
        pump(30);
    }

    ui::QtMainLoop loop;
    CatalogLocalizer localizer;
    MemoryLog log;
    SimulatedDisplays displays;
    NotchCountdownSource countdown{loop.clock(), localizer};
    FakeInterventionEngine engine;
    std::optional<std::string> task;
    InterventionPresenter presenter{InterventionPresenter::Environment{
        engine, loop, localizer, countdown, [this] { return task; }}};
    ui::InterventionCardPanel panel{presenter, displays, loop, localizer, log};
};

class CardShot final : public QWidget {
  public:
    CardShot(std::function<void(CardWorld&)> script) : world_(std::make_unique<CardWorld>()) {
        script(*world_);
        pump(100);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient desk(0, 0, 0, height());
        desk.setColorAt(0, QColor(58, 74, 96));
        desk.setColorAt(1, QColor(24, 30, 42));
        p.fillRect(rect(), desk);
        if (auto* window = world_->panel.window()) {
            p.drawPixmap(window->geometry().topLeft(), window->grab());
        }
    }

  private:
    std::unique_ptr<CardWorld> world_;
};

const Registration cardChoice("card-choice", [](const Shot&) {
    return std::make_unique<CardShot>([](CardWorld& w) { w.raise(); });
});

const Registration cardChoiceTask("card-choice-task", [](const Shot&) {
    return std::make_unique<CardShot>([](CardWorld& w) {
        w.raise("finish the quarterly report draft");
        w.presenter.escape();
        pump(30);
    });
});

const Registration cardReason("card-reason", [](const Shot&) {
    return std::make_unique<CardShot>([](CardWorld& w) {
        w.raise();
        w.presenter.requestIntent();
        w.presenter.continueIntentionally();  // empty: refused with the prompt
        pump(30);
    });
});

const Registration cardRecovery("card-released", [](const Shot&) {
    return std::make_unique<CardShot>([](CardWorld& w) {
        w.raise();
        const RecoveryNotice notice{"Social Media", RecoveryKind::wrongCall, w.loop.now() + 300,
                                    InterventionPresentationSurface::dadi};
        w.engine.publishPhase(InterventionPhase::recovering(notice));
        w.presenter.consume({InterventionEffect::releaseIntervention("Social Media"),
                             InterventionEffect::recoveryPresented(notice)});
        pump(30);
    });
});

}  // namespace
}  // namespace lumivex::screenshots
