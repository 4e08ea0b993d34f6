// The Rules pane: the Focus list, a Focus's form, and the Always on editor.
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Catalogue.h"
#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/time/Clock.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "lumivex/ui/rules/FocusForm.h"
#include "lumivex/ui/rules/FormSection.h"
#include "lumivex/ui/rules/RulesView.h"

namespace lumivex::screenshots {
namespace {

// The pane with everything it draws from: a store of Focuses on a fixed clock (Friday
// 15 January 2027, 12:00 UTC) and a desktop with a few apps running.
class RulesShot : public QWidget {
  public:
    explicit RulesShot(const std::function<void(Intent&, const Clock&)>& prepare,
                       std::optional<std::string> pick, std::optional<std::string> running) {
        addEnglishPluralForms(localizer_);
        loop_ = std::make_unique<ui::QtMainLoop>(clock_);
        intent_ = std::make_unique<Intent>(defaults_, clock_, localizer_);
        workspace_.addApplication(app(2, "com.example.Notes", "Notes & Co"));
        workspace_.addApplication(app(3, "com.example.Chat", "Chatter"));
        prepare(*intent_, clock_);
        model_ = std::make_unique<rules::RulesModel>(rules::RulesModel::Environment{
            *intent_, workspace_, *loop_, localizer_, calendar_, [] {}, std::move(running), "en_US",
            HeroSkyMoonState{0.62, true, false}});
        if (pick) model_->pick(*pick);
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        view_ = new ui::rules::RulesView(*model_, *loop_, this);
        fill->addWidget(view_);
    }
    ~RulesShot() override { delete view_; }

    ui::rules::RulesView* view() const { return view_; }
    // Run once the pane is on screen and laid out.
    std::function<void(ui::rules::RulesView&)> afterShow;

  protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (!afterShow) return;
        QTimer::singleShot(0, this, [this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            afterShow(*view_);
        });
    }

  private:
    static RunningApplication app(std::int32_t pid, std::string bundle, std::string name) {
        RunningApplication a;
        a.pid = pid;
        a.bundleIdentifier = std::move(bundle);
        a.localizedName = std::move(name);
        return a;
    }

    Calendar calendar_{"UTC"};
    VirtualClock clock_{calendar_.date(2027, 1, 15, 12, 0)};
    MemoryDefaults defaults_;
    CatalogLocalizer localizer_;
    SimulatedWorkspace workspace_{1};
    std::unique_ptr<ui::QtMainLoop> loop_;
    std::unique_ptr<Intent> intent_;
    std::unique_ptr<rules::RulesModel> model_;
    ui::rules::RulesView* view_ = nullptr;
};

void threeFocuses(Intent& intent, const Clock&) {
    intent.deleteMode("surf");
    intent.renameMode("learning", "Reading & Notes");
    intent.addBlockedDomain("feed.example", "work");
    intent.addBlockedApp("com.example.Chat", "Chatter", "work");
}

const Registration list("rules", [](const Shot&) {
    return std::make_unique<RulesShot>(threeFocuses, std::nullopt, std::string("work"));
});

const Registration form("rules-form", [](const Shot&) {
    auto shot = std::make_unique<RulesShot>(
        [](Intent& intent, const Clock& clock) {
            threeFocuses(intent, clock);
            intent.setIcon("sparkles.tv", "deep-focus");  // a symbol the menu does not offer
            ScheduleWindow open{Uuid::random(), {}, 540, 1020};
            ScheduleWindow evenings{Uuid::random(), {2, 3, 4, 5, 6}, 1260, 120};
            intent.setSchedule({open, evenings}, "deep-focus");
            intent.setRestModeID("learning", "deep-focus");
            intent.addBlockedDomain("news.example", "deep-focus");
            intent.addBlockedDomain("video.example", "deep-focus");
            intent.addBlockedApp("com.example.Notes", "Notes & Co", "deep-focus");
        },
        std::string("deep-focus"), std::nullopt);
    // Scroll to the schedules, the rest mode, the sites and the apps.
    shot->afterShow = [](ui::rules::RulesView& view) {
        if (auto* scroll = view.findChild<QScrollArea*>()) {
            scroll->verticalScrollBar()->setValue(
                view.focusForm()->scheduleSection()->geometry().top() - 140);
        }
    };
    return shot;
});

const Registration alwaysOn("rules-always-on", [](const Shot&) {
    return std::make_unique<RulesShot>(
        [](Intent& intent, const Clock&) {
            intent.setAmbient("Gambling", true);
            intent.setAmbient("Adult", false);  // on since the first launch: an hour's delay
            intent.addAmbientDomain("casino.example");
            intent.addAmbientApp("com.example.Poker", "Poker & Friends");
        },
        std::string("__ambient__"), std::nullopt);
});

}  // namespace
}  // namespace lumivex::screenshots
