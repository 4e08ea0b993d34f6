// Review over a fixture history: both pages for 7, 30 and 90 days, and the empty state.
#include <QEvent>
#include <cstdlib>
#include <random>

#include "Catalogue.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/review/ReviewView.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::screenshots {
namespace {

// Ninety days of notices and answers, busier in the evenings, written as the store writes them.
std::string fixtureLog(Date now, const Calendar& calendar) {
    std::mt19937 random(11);
    std::string log;
    const BetaEventKind notices[] = {BetaEventKind::doorRaisedOnFirstContact,
                                     BetaEventKind::doorRaisedOnBudget,
                                     BetaEventKind::ambientHoldPresented};
    const CoarseCategoryID categories[] = {
        CoarseCategoryID::socialMedia, CoarseCategoryID::socialMedia, CoarseCategoryID::moviesTV,
        CoarseCategoryID::sports,      CoarseCategoryID::shopping,    CoarseCategoryID::blockedSite,
        CoarseCategoryID::newsMedia};
    const Date today = calendar.startOfDay(now);
    for (int day = 29; day >= 0; --day) {
        const Date start = calendar.addingDays(today, -day);
        if (day > 0) {
            BetaEventFields armed;
            armed.kind = BetaEventKind::guardArmedDay;
            armed.source = BetaEventSource::system;
            appendEventLine(log, BetaEvent(Uuid::random(), start + 9 * 3600.0, armed));
        }
        const int count = int(random() % 6) + (day % 7 == 2 ? 5 : 0);
        for (int i = 0; i < count; ++i) {
            const double hour = (random() % 3 == 0) ? 9 + random() % 6 : 18 + random() % 5;
            const Date at = start + hour * 3600.0 + double(random() % 3600);
            if (!(at < now)) continue;
            const auto category = categories[random() % 7];
            appendEventLine(log, BetaEvent(Uuid::random(), at,
                                           {.kind = notices[random() % 3],
                                            .scope = EventScope::category(category),
                                            .source = BetaEventSource::system}));
            const auto roll = random() % 10;
            if (roll < 5) {
                appendEventLine(log, BetaEvent(Uuid::random(), at + 20,
                                               {.kind = BetaEventKind::leftTarget,
                                                .scope = EventScope::category(category),
                                                .source = BetaEventSource::userAction,
                                                .outcome = BetaEventOutcome::leftTarget}));
            } else if (roll < 7) {
                appendEventLine(log,
                                BetaEvent(Uuid::random(), at + 20,
                                          {.kind = BetaEventKind::continuedIntentionally,
                                           .scope = EventScope::category(category),
                                           .source = BetaEventSource::userAction,
                                           .outcome = BetaEventOutcome::continuedIntentionally}));
            }
        }
    }
    return log;
}

// The store, the model and the loop a shot's Review runs on, owned by its window.
class ReviewWorld final : public QObject {
  public:
    ReviewWorld(QObject* owner, bool withHistory) : QObject(owner) {
        const auto logPath = BetaEventStore::defaultEventLogPath(fs);
        if (withHistory && (fs.createDirectories(parentPath(logPath), 0700) ||
                            fs.writeAtomically(logPath, fixtureLog(loop.now(), calendar), 0600)))
            std::abort();
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, defaults, loop, calendar, log, localizer});
        model = std::make_unique<review::ReviewModel>(review::ReviewModel::Environment{
            *store, calendar, localizer, loop, [this] { return loop.now(); }});
    }
    MemoryFileSystem fs;
    MemoryDefaults defaults;
    ManualLoop loop{Date::fromUnix(1'800'000'000)};
    Calendar calendar{"UTC"};
    MemoryLog log;
    CatalogLocalizer localizer;
    std::unique_ptr<BetaEventStore> store;
    std::unique_ptr<review::ReviewModel> model;
};

// Keeps the sky and Review as large as the window.
class FillFollower final : public QObject {
  public:
    FillFollower(QObject* parent, std::vector<QWidget*> children)
        : QObject(parent), children_(std::move(children)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            for (auto* child : children_)
                child->setGeometry(static_cast<QWidget*>(watched)->rect());
        }
        return false;
    }

  private:
    std::vector<QWidget*> children_;
};

std::unique_ptr<QWidget> reviewShot(const Shot& shot, std::optional<review::ReviewRange> range,
                                    int page) {
    auto window = std::make_unique<QWidget>();
    ui::setReduceMotion(window.get(), true);
    auto* world = new ReviewWorld(window.get(), range.has_value());
    ui::HeroSkyView::Options options;
    options.allowGl = shot.allowGl;
    auto* sky = new ui::HeroSkyView(options, window.get());
    sky->setHourSource([hour = shot.hour] { return hour; });
    ui::SkyInputs inputs;
    inputs.reading = HeroSkyMoonState::of(world->model->nurtureReading());
    inputs.scene.pullBack = 1;
    sky->setInputs(inputs);
    if (range) world->model->setRange(*range);
    auto* view = new ui::ReviewView(*world->model, world->loop, world->localizer,
                                    {.skyDrawn = true,
                                     .onOpenRules = {},
                                     .onHologram =
                                         [sky](std::optional<SkyHologram> hologram) {
                                             auto next = sky->inputs();
                                             next.scene.hologram = std::move(hologram);
                                             sky->setInputs(next);
                                         }},
                                    window.get());
    world->model->showPage(page);
    world->loop.runUntilIdle();
    window->installEventFilter(new FillFollower(window.get(), {sky, view}));
    return window;
}

const Registration empty("review-empty",
                         [](const Shot& s) { return reviewShot(s, std::nullopt, 0); });
const Registration week("review-7",
                        [](const Shot& s) { return reviewShot(s, review::ReviewRange::seven, 0); });
const Registration month("review-30", [](const Shot& s) {
    return reviewShot(s, review::ReviewRange::thirty, 0);
});
const Registration quarter("review-90", [](const Shot& s) {
    return reviewShot(s, review::ReviewRange::ninety, 0);
});
const Registration weekTwo("review-7-page2", [](const Shot& s) {
    return reviewShot(s, review::ReviewRange::seven, 1);
});
const Registration monthTwo("review-30-page2", [](const Shot& s) {
    return reviewShot(s, review::ReviewRange::thirty, 1);
});
const Registration quarterTwo("review-90-page2", [](const Shot& s) {
    return reviewShot(s, review::ReviewRange::ninety, 1);
});

}  // namespace
}  // namespace lumivex::screenshots
