#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/rules/RulesModel.h"
#include "support/PresenterWorld.h"
#include "support/RunningApps.h"

namespace lumivex::rules::testing {

using lumivex::testing::runningApp;

// A Rules pane over a fresh store (Work, Deep Focus, Learning and Surf, "work" selected, Always on
// holding Adult) on a manual loop that starts on Friday 15 January 2027 at 12:00 UTC.
class RulesTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    RulesTest() : PresenterWorld(Calendar::utc().date(2027, 1, 15, 12, 0)) {
        addEnglishPluralForms(localizer);
    }
    void SetUp() override { UuidSource::setShared(std::make_shared<SequenceUuidSource>()); }
    void TearDown() override {
        model_.reset();
        intent_.reset();
        UuidSource::setShared(nullptr);
    }

    Intent& intent() {
        if (!intent_) intent_ = std::make_unique<Intent>(defaults, loop.clock(), localizer);
        return *intent_;
    }
    // A first launch again: empty defaults, a new store, no pane.
    void freshStore() {
        model_.reset();
        intent_.reset();
        for (const auto& key : defaults.keys()) defaults.remove(key);
        rulesChanged = 0;
    }

    RulesModel& open(std::optional<std::string> runningModeID = std::nullopt) {
        model_ = std::make_unique<RulesModel>(
            RulesModel::Environment{intent(), workspace, loop, localizer, calendar,
                                    [this] { ++rulesChanged; }, std::move(runningModeID)});
        return *model_;
    }
    RulesModel& model() { return model_ ? *model_ : open(); }

    // Runs what the model deferred to the loop's next turn.
    void turn() { loop.runUntilIdle(); }

    const GuardMode& modeNamed(const std::string& id) { return *intent().mode(id); }

    SimulatedWorkspace workspace;
    int rulesChanged = 0;

  private:
    std::unique_ptr<Intent> intent_;
    std::unique_ptr<RulesModel> model_;
};

}  // namespace lumivex::rules::testing
