#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomeModel.h"
#include "support/PresenterWorld.h"

namespace lumivex::testing {

// A port that records what Home asked of the app.
class FakeHomePort final : public home::HomePort {
  public:
    std::vector<BetaDailyAggregate> aggregates;
    bool trusted = true;
    int accessibilityRequests = 0;
    std::vector<PermissionCapability> recovered;
    int grantsEnded = 0;
    int noticesDismissed = 0;
    int settingsWarningsDismissed = 0;
    int settingsOpened = 0;
    int quits = 0;

    const std::vector<BetaDailyAggregate>& dailyAggregates() const override { return aggregates; }
    bool accessibilityTrusted() const override { return trusted; }
    void requestAccessibility() override { ++accessibilityRequests; }
    void recoverAccess(const PermissionCapability& c) override { recovered.push_back(c); }
    void endIntentionalUse() override { ++grantsEnded; }
    void dismissNotice() override { ++noticesDismissed; }
    void dismissSettingsWarning() override { ++settingsWarningsDismissed; }
    void openSettings() override { ++settingsOpened; }
    void quit() override { ++quits; }
};

// Home's model on the presenter world, which starts at 1'800'000'000 (UTC).
class HomeTest : public ::testing::Test, protected PresenterWorld {
  protected:
    FakeHomePort port;
    NotchCountdownSource countdowns{loop.clock(), localizer};
    std::unique_ptr<home::HomeModel> model;

    home::HomeModel& make(bool reduceMotion = false) {
        model = std::make_unique<home::HomeModel>(home::HomeModel::Environment{
            port, defaults, loop, countdowns, localizer, calendar, log, reduceMotion});
        return *model;
    }

    Date daysAgo(int days) const {
        return calendar.addingDays(calendar.startOfDay(loop.now()), -days);
    }
    // `count` lit days, the newest yesterday.
    void litDays(int count) {
        port.aggregates.clear();
        for (int d = 1; d <= count; ++d)
            port.aggregates.push_back({daysAgo(d), BetaEventKind::guardArmedDay, {}, {}, 1});
    }
    // Shown in a visible window, as Home is after onboarding.
    home::HomeModel& shownVisible(bool reduceMotion = false) {
        make(reduceMotion);
        model->shown();
        model->setWindowVisible(true);
        return *model;
    }
};

}  // namespace lumivex::testing
