// The five onboarding steps over the sky, the Always on step with its exact rules and a waiting
// turn-off, the practice step after an answer, the permissions step on arrival and once both
// asks are behind it, and a permission row in the settings density.
#include <QEvent>
#include <QVBoxLayout>

#include "Catalogue.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/present/onboarding/Permissions.h"
#include "lumivex/present/onboarding/Practice.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingView.h"
#include "lumivex/ui/onboarding/PermissionRow.h"

namespace lumivex::screenshots {
namespace {

namespace ob = lumivex::onboarding;

// An engine with no choice open: the practice door needs none.
class IdleEngine final : public InterventionEngine {
  public:
    const InterventionPhase& interventionPhase() const override { return phase_; }
    const std::optional<IntentionalUseStatus>& intentionalUseStatus() const override {
        return use_;
    }
    const std::optional<HoldStatus>& holdStatus() const override { return hold_; }
    Subscription observeInterventionPhase(
        std::function<void(const InterventionPhase&)> observer) override {
        return phaseChanged_.subscribe(std::move(observer));
    }
    Subscription observeIntentionalUse(
        std::function<void(const std::optional<IntentionalUseStatus>&)> observer) override {
        return useChanged_.subscribe(std::move(observer));
    }
    Subscription observeDoorEvidence(std::function<void(const InterventionTarget&)>) override {
        return {};
    }
    std::vector<InterventionEffect> handleIntervention(const InterventionAction&) override {
        return {};
    }
    std::vector<InterventionEffect> endIntentionalUse() override { return {}; }
    bool mayPresentDoor(bool) const override { return true; }
    std::string ambientKey(const InterventionTarget& target) const override {
        return target.rawValue;
    }
    EventScope ambientScope(const std::string&) const override { return EventScope::product(); }
    std::int64_t continueTypedTierCount(const std::string&) const override { return 0; }
    std::optional<TargetIdentity> interruptionIdentity() const override { return std::nullopt; }
    std::optional<std::string> targetRuleName(const Uuid&) const override { return std::nullopt; }

  private:
    InterventionPhase phase_ = InterventionPhase::watching();
    std::optional<IntentionalUseStatus> use_;
    std::optional<HoldStatus> hold_;
    Signal<const InterventionPhase&> phaseChanged_;
    Signal<const std::optional<IntentionalUseStatus>&> useChanged_;
};

RunningApplication app(std::int32_t pid, std::string id, std::string name) {
    RunningApplication a;
    a.pid = pid;
    a.bundleIdentifier = std::move(id);
    a.localizedName = std::move(name);
    return a;
}

// Everything one shot's onboarding runs on, owned by its window.
class OnboardingWorld final : public QObject {
  public:
    explicit OnboardingWorld(QObject* owner) : QObject(owner) {
        workspace.addApplication(app(2, "org.example.Notes", "Notes & Tasks"));
        workspace.addApplication(app(3, "org.example.Browser", "Web Browser"));
        workspace.addApplication(app(4, "org.example.Terminal", "Terminal"));
        accessibility.setTrusted(false);
        door = std::make_unique<DoorPresenter>(DoorPresenter::Environment{
            engine, loop, localizer, diagnostics, workspace, capture, displays});
        intent = std::make_unique<Intent>(defaults, loop.clock(), localizer);
        permissions = std::make_unique<PermissionCoordinator>(
            loop, queues, defaults, localizer,
            PermissionCoordinator::Functions{
                // Windows are captured without a grant in an X11 session.
                [] { return PermissionState::granted(); },
                [] { return PermissionState::granted(); },
                [this](PermissionCapability) { return settingsOpen; }});
        model = std::make_unique<ob::OnboardingModel>(ob::OnboardingModel::Environment{
            *intent, *permissions, *door, accessibility, workspace, defaults, loop, localizer,
            calendar, [](bool) {}, [] {}, [] {}, true, [this] { return settingsOpen; }});
    }
    ~OnboardingWorld() override {
        model.reset();
        permissions.reset();
    }

    ManualLoop loop{Date::fromUnix(1'800'000'000)};
    MemoryDefaults defaults;
    Calendar calendar{"UTC"};
    MemoryLog diagnostics;
    CatalogLocalizer localizer;
    SimulatedWorkspace workspace;
    SimulatedScreenCapture capture{std::make_shared<LoopWorkQueue>(loop, "capture")};
    SimulatedDisplays displays;
    SimulatedAccessibility accessibility;
    LoopWorkQueues queues{loop};
    IdleEngine engine;
    bool settingsOpen = true;
    std::unique_ptr<DoorPresenter> door;
    std::unique_ptr<Intent> intent;
    std::unique_ptr<PermissionCoordinator> permissions;
    std::unique_ptr<ob::OnboardingModel> model;
};

class FillFollower final : public QObject {
  public:
    FillFollower(QObject* parent, QWidget* child) : QObject(parent), child_(child) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            child_->setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

  private:
    QWidget* child_;
};

std::unique_ptr<QWidget> onboardingShot(const Shot& shot,
                                        const std::function<void(OnboardingWorld&)>& arrange) {
    auto window = std::make_unique<QWidget>();
    ui::setReduceMotion(window.get(), true);
    auto* world = new OnboardingWorld(window.get());
    arrange(*world);
    world->loop.runUntilIdle();
    ui::onboarding::OnboardingView::Options options;
    options.allowGl = shot.allowGl;
    options.hour = [hour = shot.hour] { return hour; };
    auto* view =
        new ui::onboarding::OnboardingView(*world->model, world->loop, options, window.get());
    world->loop.runUntilIdle();
    window->installEventFilter(new FillFollower(window.get(), view));
    return window;
}

void at(OnboardingWorld& w, ob::Step step) {
    w.model->advance(step);
}

const Registration open("onboarding-open",
                        [](const Shot& s) { return onboardingShot(s, [](OnboardingWorld&) {}); });
const Registration layers("onboarding-layers", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) { at(w, ob::Step::layers); });
});
const Registration alwaysOn("onboarding-always-on", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) {
        at(w, ob::Step::alwaysOn);
        w.model->alwaysOn().tapChip("Social Media");
        w.model->alwaysOn().tapChip("Gambling");
        w.model->alwaysOn().tapChip("Adult");  // on by default, so its turn-off waits an hour
    });
});
const Registration alwaysOnExact("onboarding-always-on-exact", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) {
        at(w, ob::Step::alwaysOn);
        w.model->alwaysOn().setShowsPrecisionControls(true);
        w.model->alwaysOn().addRunningApp({"org.example.Notes", "Notes & Tasks"});
        w.model->alwaysOn().setDomainInput("example.net");
        w.model->alwaysOn().addDomain();
        w.model->alwaysOn().setDomainInput("not a site");
        w.model->alwaysOn().addDomain();
    });
});
const Registration feelIt("onboarding-feel-it", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) { at(w, ob::Step::feelIt); });
});
const Registration feelItRunning("onboarding-feel-it-running", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) {
        at(w, ob::Step::feelIt);
        w.model->practice().run();
    });
});
const Registration feelItAnswered("onboarding-feel-it-answered", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) {
        at(w, ob::Step::feelIt);
        w.model->practice().run();
        w.door->leave(DoorPresenter::InputSource::button);
        at(w, ob::Step::feelIt);
    });
});
const Registration letItSee("onboarding-let-it-see", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) { at(w, ob::Step::letItSee); });
});
const Registration letItSeeDone("onboarding-let-it-see-done", [](const Shot& s) {
    return onboardingShot(s, [](OnboardingWorld& w) {
        at(w, ob::Step::letItSee);
        w.model->pressForward();  // Accessibility
        w.accessibility.setTrusted(true);
        w.model->pressForward();  // screen capture
        w.settingsOpen = false;
        w.model->permissions().openSettings(ob::LetItSeePermission::screenRecording);
    });
});

const Registration settingsRows("permission-rows-settings", [](const Shot& shot) {
    // As Settings' Access tab shows them: on the sheet's fill.
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ui::resolve(Theme::sheetFill, shot.appearance));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* localizer = new CatalogLocalizer;
    auto* holder = new QObject(window.get());
    QObject::connect(holder, &QObject::destroyed, [localizer] { delete localizer; });
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    const auto rows =
        ob::letItSee({true, true, true, PermissionState::denied(), false}, *localizer);
    for (const auto& row : rows.rows) {
        layout->addWidget(new ui::onboarding::PermissionRow(
            row, true, ui::onboarding::PermissionRow::Density::settings, 0, [] {}, *localizer,
            window.get()));
    }
    layout->addStretch(1);
    return window;
});

}  // namespace
}  // namespace lumivex::screenshots
