#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/text/Uuid.h"
#include "lumivex/present/launcher/LauncherHost.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "support/PresenterWorld.h"

namespace lumivex::launcher::testing {

// The engine and the app as the launcher sees them: values the test sets, then publishes, and a
// record of every call.
class FakeHost final : public LauncherHost {
  public:
    AppState stateValue = AppState::idle;
    std::optional<FocusCycleState> cycle;
    BoundaryDraftMinutes draft;
    std::optional<Date> pausedUntilValue;
    bool offDoor = false;
    std::optional<Date> startedAt;
    std::optional<Date> endsAt;
    std::optional<std::string> current;
    std::optional<std::string> blocked;

    struct Answer {
        FocusBoundaryOffer offer;
        BoundaryDraftMinutes draftThen;
    };
    std::vector<std::string> calls;
    std::vector<CommitmentCommand> commands;
    std::vector<Answer> answers;
    int draftWrites = 0;

    void publish() { changed_.emit(Change::state); }

    AppState state() const override { return stateValue; }
    const std::optional<FocusCycleState>& focusCycle() const override { return cycle; }
    const BoundaryDraftMinutes& boundaryDraft() const override { return draft; }
    void setBoundaryDraft(BoundaryDraftMinutes value) override {
        ++draftWrites;
        draft = std::move(value);
        publish();
    }
    std::optional<Date> pausedUntil() const override { return pausedUntilValue; }
    bool choiceOpenOffDoor() const override { return offDoor; }
    std::optional<Date> guardStartedAt() const override { return startedAt; }
    std::optional<Date> guardEndsAt() const override { return endsAt; }
    std::optional<std::string> currentFocus() const override { return current; }
    std::optional<std::string> startBlockedReason() const override { return blocked; }

    void onCommand(const CommitmentCommand& command) override {
        calls.push_back("command");
        commands.push_back(command);
    }
    void skipRest() override { calls.push_back("skipRest"); }
    void restNow() override { calls.push_back("restNow"); }
    void extendFocus() override { calls.push_back("extendFocus"); }
    void answerBoundary(const FocusBoundaryOffer& offer) override {
        calls.push_back("answer");
        answers.push_back({offer, draft});
    }
    void endGuard() override { calls.push_back("endGuard"); }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }

    const Signal<Change>& changed() const override { return changed_; }

  private:
    Signal<Change> changed_;
};

class FakeShell final : public LauncherShell {
  public:
    bool moonHasFocus = false;
    int demonstrationsEnded = 0;
    int recordInfoClosed = 0;
    int rulesOpened = 0;
    int moonFocusGiven = 0;

    bool moonFocused() const override { return moonHasFocus; }
    void focusMoon() override {
        ++moonFocusGiven;
        moonHasFocus = true;
    }
    void endDemonstration() override { ++demonstrationsEnded; }
    void closeRecordInfo() override { ++recordInfoClosed; }
    void openRules() override { ++rulesOpened; }
};

// A mode with the given id (also its name), policies interrupting `categories`, a structure and
// an optional last use.
inline GuardMode modeNamed(const std::string& id, std::vector<std::string> categories = {},
                           FocusStructure structure = {}, std::optional<Date> lastUsedAt = {}) {
    GuardMode mode;
    mode.id = id;
    mode.name = id;
    mode.icon = "book";
    for (auto& c : categories) mode.policies.emplace(std::move(c), CategoryPolicy::interrupt);
    mode.structure = structure;
    mode.lastUsedAt = lastUsedAt;
    return mode;
}

// The launcher over an Intent with stored modes, a commitment policy, a fake host and shell and
// the presenter world's loop, in English and UTC.
class LauncherTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    LauncherTest() : PresenterWorld(Date::fromReference(800'000'000)) {}
    void SetUp() override { UuidSource::setShared(std::make_shared<SequenceUuidSource>()); }
    // The loop the model runs on; widget tests run it on Qt's loop over the same clock.
    virtual MainLoop& modelLoop() { return loop; }
    void TearDown() override {
        model_.reset();
        UuidSource::setShared(nullptr);
    }

    // Stores the modes and the selected id; call before `model()`.
    void useModes(const std::vector<GuardMode>& modes, const std::string& active) {
        Json list = Json::array();
        for (const auto& m : modes) list.push_back(m.toJson());
        defaults.setData(Intent::Keys::guardModes, json::dump(list));
        defaults.setString(Intent::Keys::activeGuardModeID, active);
    }

    LauncherModel& model() {
        if (!model_) {
            intent_ = std::make_unique<Intent>(defaults, loop.clock(), localizer);
            policy_ = std::make_unique<CommitmentPolicy>(
                defaults, [this] { return loop.now() + policyClockAhead; }, calendar);
            model_ = std::make_unique<LauncherModel>(LauncherModel::Environment{
                *intent_, *policy_, host, shell, defaults, modelLoop(), localizer, calendar});
        }
        return *model_;
    }
    Intent& intent() {
        model();
        return *intent_;
    }
    CommitmentPolicy& policy() {
        model();
        return *policy_;
    }

    FakeHost host;
    FakeShell shell;
    // How far the policy's clock runs ahead of the launcher's.
    TimeInterval policyClockAhead = 0;

  private:
    std::unique_ptr<Intent> intent_;
    std::unique_ptr<CommitmentPolicy> policy_;
    std::unique_ptr<LauncherModel> model_;
};

// The launcher over a mode of four 25-minute blocks with 5-minute rests ("work", shown first) and
// a mode of one 45-minute stretch ("long").
class TwoModesLauncherTest : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        useModes({modeNamed("work", {"Adult"}, {25, 5, 4, false}),
                  modeNamed("long", {}, {45, 5, 4, true})},
                 "work");
    }
};

}  // namespace lumivex::launcher::testing
