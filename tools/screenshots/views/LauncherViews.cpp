// Home's Focus launcher beside the open moon, idle and while a Focus runs, and the block-edge
// choices under the closed moon.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "Catalogue.h"
#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/present/launcher/LauncherPlacement.h"
#include "lumivex/theme/SkyLayout.h"
#include "lumivex/ui/launcher/EditableNumber.h"
#include "lumivex/ui/launcher/LauncherColumn.h"
#include "lumivex/ui/launcher/RunningLinksRow.h"
#include "lumivex/ui/launcher/StatusControls.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "views/StillLauncherHost.h"

namespace lumivex::screenshots {
namespace {

using launcher::BoundaryDraftMinutes;
using launcher::LauncherModel;

// A running Focus that stands still, for the pictures.
class StillHost final : public StillLauncherHost {
  public:
    AppState stateValue = AppState::idle;
    std::optional<FocusCycleState> cycle;
    std::optional<Date> startedAt;
    std::optional<Date> endsAt;

    AppState state() const override { return stateValue; }
    const std::optional<FocusCycleState>& focusCycle() const override { return cycle; }
    std::optional<Date> pausedUntil() const override { return std::nullopt; }
    bool choiceOpenOffDoor() const override { return false; }
    std::optional<Date> guardStartedAt() const override { return startedAt; }
    std::optional<Date> guardEndsAt() const override { return endsAt; }
    std::optional<std::string> currentFocus() const override { return std::nullopt; }
};

class StillShell final : public launcher::LauncherShell {
  public:
    bool moonFocused() const override { return false; }
    void focusMoon() override {}
    void endDemonstration() override {}
    void closeRecordInfo() override {}
    void openRules() override {}
};

// Everything the launcher needs, kept as long as the window.
struct Scene : QObject {
    explicit Scene(QObject* parent, Date now)
        : QObject(parent),
          clock(now),
          loop(clock),
          intent(defaults, clock, localizer),
          policy(
              defaults, [this] { return clock.now(); }, calendar) {}

    MemoryDefaults defaults;
    VirtualClock clock;
    ui::QtMainLoop loop;
    CatalogLocalizer localizer;
    Calendar calendar = Calendar::utc();
    Intent intent;
    CommitmentPolicy policy;
    StillHost host;
    StillShell shell;
    std::unique_ptr<LauncherModel> model;

    LauncherModel& makeModel() {
        model = std::make_unique<LauncherModel>(LauncherModel::Environment{
            intent, policy, host, shell, defaults, loop, localizer, calendar});
        return *model;
    }
};

// The moment the pictures show: 10:40 in the morning, UTC.
Date pictureTime() {
    return Calendar::utc().date(2026, 12, 14, 10, 40);
}

// Keeps a child placed as its window resizes and as the child's content changes.
class Placer final : public QObject {
  public:
    Placer(QWidget* window, QWidget* child, std::function<void(QSize)> place)
        : QObject(window), window_(window), place_(place) {
        window->installEventFilter(this);
        child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            place_(window_->size());
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void(QSize)> place_;
};

ui::HeroSkyView* addSky(QWidget* window, const Shot& shot, double open) {
    ui::HeroSkyView::Options options;
    options.allowGl = shot.allowGl;
    auto* sky = new ui::HeroSkyView(options, window);
    sky->setHourSource([hour = shot.hour] { return hour; });
    ui::SkyInputs inputs;
    inputs.reading = HeroSkyMoonState{0.62, true, false};
    inputs.open = open;
    sky->setInputs(inputs);
    sky->lower();
    return sky;
}

enum class Moment { idle, block, rest, edge };

void setMoment(Scene& scene, Moment moment) {
    const Date now = scene.clock.now();
    if (moment == Moment::idle) return;
    auto& host = scene.host;
    host.stateValue = AppState::watching;
    const FocusStructure structure{25, 5, 4, false};
    host.startedAt = now - 38 * 60;
    host.endsAt = host.startedAt.value() + structure.totalDuration();
    switch (moment) {
        case Moment::block:
            // Block 2 of 4, 8 minutes in.
            host.cycle =
                FocusCycleState{structure, 2, FocusIntervalKind::work(now + 17 * 60), now - 8 * 60};
            break;
        case Moment::rest:
            host.cycle = FocusCycleState{structure, 2, FocusIntervalKind::rest(now + 3 * 60 + 12),
                                         now - 108};
            break;
        case Moment::edge:
            host.cycle = FocusCycleState{
                structure, 2, FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork), now - 41};
            host.draft = {{FocusBoundaryOffer::Kind::rest, 7}};
            break;
        case Moment::idle:
            break;
    }
}

// Runs once the window is on screen and laid out.
class AfterShow final : public QObject {
  public:
    AfterShow(QWidget* window, std::function<void()> run) : QObject(window), run_(std::move(run)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && run_) {
            QTimer::singleShot(0, this, [run = std::move(run_)] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                run();
            });
            run_ = nullptr;
        }
        return false;
    }

  private:
    std::function<void()> run_;
};

std::unique_ptr<QWidget> openLauncher(const Shot& shot, Moment moment,
                                      std::function<void(Scene&)> afterShow = {}) {
    auto window = std::make_unique<QWidget>();
    auto* scene = new Scene(window.get(), pictureTime());
    scene->intent.selectMode("deep-focus", scene->clock.now() - 3600);
    scene->intent.selectMode("work", scene->clock.now() - 60);
    setMoment(*scene, moment);
    auto& model = scene->makeModel();
    model.openLauncher();
    model.setTask(moment == Moment::idle ? "" : "Draft the quarterly report");
    auto* sky = addSky(window.get(), shot, 1);
    auto* column = new ui::launcher::LauncherColumn(model, scene->loop, window.get());
    new Placer(window.get(), column, [sky, column](QSize size) {
        sky->setGeometry(0, 0, size.width(), size.height());
        const auto place = lumivex::launcher::LauncherPlacement::place(
            Size{double(size.width()), double(size.height())}, {});
        column->setWidths(place.columnWidth, size.width());
        column->adjustSize();
        column->move(static_cast<int>(place.columnLeading),
                     static_cast<int>(place.columnCentre.y - column->height() / 2.0));
    });
    // Last among the window's children, so the model outlives the widgets that read it.
    scene->setParent(window.get());
    if (afterShow) new AfterShow(window.get(), [scene, afterShow] { afterShow(*scene); });
    return window;
}

std::unique_ptr<QWidget> edgeClosedPage(const Shot& shot) {
    auto window = std::make_unique<QWidget>();
    auto* scene = new Scene(window.get(), pictureTime());
    setMoment(*scene, Moment::edge);
    auto& model = scene->makeModel();
    auto* sky = addSky(window.get(), shot, 0);
    auto* controls = new ui::launcher::StatusControls(model, scene->loop, window.get());
    // The next block's minutes are being typed.
    for (const auto& offer : scene->host.cycle->boundaryOffers(scene->localizer)) {
        if (offer.kind == FocusBoundaryOffer::Kind::nextBlock) {
            model.boundary().beginEditing(offer);
            model.boundary().setTyped("40");
        }
    }
    new Placer(window.get(), controls, [sky, controls](QSize size) {
        sky->setGeometry(0, 0, size.width(), size.height());
        const Rect moon =
            HeroSky::closedMoonRect(Size{double(size.width()), double(size.height())});
        controls->adjustSize();
        controls->move(static_cast<int>(size.width() / 2.0 - controls->width() / 2.0),
                       static_cast<int>(moon.maxY() + 64));
    });
    scene->setParent(window.get());
    return window;
}

// Half way through selecting "Deep Focus": its name rises from its row into the heading while
// "Work" comes down into the list.
std::unique_ptr<QWidget> nameMove(const Shot& shot) {
    return openLauncher(shot, Moment::idle, [](Scene& scene) {
        scene.model->select("deep-focus");
        QTimer::singleShot(0, &scene, [&scene] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            scene.clock.advance(0.14);
            scene.loop.recheck();
        });
    });
}

const Registration idle("launcher-idle",
                        [](const Shot& shot) { return openLauncher(shot, Moment::idle); });
const Registration block("launcher-block",
                         [](const Shot& shot) { return openLauncher(shot, Moment::block); });
const Registration rest("launcher-rest",
                        [](const Shot& shot) { return openLauncher(shot, Moment::rest); });
const Registration edgeOpen("launcher-edge-open",
                            [](const Shot& shot) { return openLauncher(shot, Moment::edge); });
const Registration moving("launcher-name-move", nameMove);
const Registration edgeClosed("launcher-edge",
                              [](const Shot& shot) { return edgeClosedPage(shot); });

}  // namespace
}  // namespace lumivex::screenshots
