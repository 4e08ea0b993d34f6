#include <gtest/gtest.h>

#include "lumivex/present/AppSettings.h"
#include "lumivex/present/onboarding/Practice.h"
#include "present/onboarding/OnboardingFixture.h"

namespace lumivex::testing {
namespace {

using onboarding::Step;
using Answer = DoorPresenter::PracticeAnswer;

class PracticeTest : public OnboardingTest {
  protected:
    PracticeTest() { goTo(Step::feelIt); }
    void answer(Answer a) {
        if (a == Answer::leave) {
            presenter->leave(DoorPresenter::InputSource::button);
        } else {
            presenter->requestContinue(DoorPresenter::InputSource::button);
        }
        loop.runUntilIdle();
    }
};

TEST_F(PracticeTest, TheFirstAnswerIsReportedOnceAndEveryAnswerMovesOn) {
    struct Case {
        Answer first;
        bool reported;
    };
    for (const Case c : {Case{Answer::leave, true}, Case{Answer::continued, false}}) {
        relaunch();
        outcomes.clear();
        goTo(Step::feelIt);
        EXPECT_EQ(model->practice().button().title, "Show me");
        EXPECT_TRUE(model->practice().button().enabled);
        model->practice().run();
        EXPECT_TRUE(presenter->practicing());
        ASSERT_TRUE(card());
        EXPECT_EQ(card()->headline, "A site you flagged");
        EXPECT_EQ(model->practice().button().title, "Answer the notice");
        EXPECT_FALSE(model->practice().button().enabled);

        answer(c.first);
        EXPECT_EQ(outcomes, std::vector<bool>{c.reported});
        EXPECT_EQ(model->step(), Step::letItSee);
        EXPECT_EQ(defaults.integer(AppSettings::onboardingStep.key), 4);
        EXPECT_FALSE(model->practice().running());

        // Back on the step: the answered title and a quiet "Try it again"; another practice moves
        // on again and reports nothing more.
        goTo(Step::feelIt);
        EXPECT_EQ(model->title(Step::feelIt).title, "That\u2019s the whole thing.");
        EXPECT_EQ(model->practice().button().title, "Try it again");
        EXPECT_FALSE(model->practice().button().prime);
        model->practice().run();
        answer(Answer::leave);
        EXPECT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(model->step(), Step::letItSee);
    }
}

TEST_F(PracticeTest, ASecondPressWhileADoorIsUpDoesNothing) {
    model->practice().run();
    model->practice().run();
    answer(Answer::continued);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    goTo(Step::feelIt);
    model->practice().run();
    model->practice().run();  // "Try it again" while the second practice is up
    answer(Answer::leave);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(presenter->practicing());
}

TEST_F(PracticeTest, LeavingTheStepWithdrawsTheDoorAndAllowsANewPracticeOnReturn) {
    model->practice().run();
    ASSERT_TRUE(presenter->practicing());
    model->back();
    EXPECT_EQ(model->step(), Step::alwaysOn);
    EXPECT_FALSE(presenter->practicing());
    EXPECT_FALSE(card());
    EXPECT_TRUE(outcomes.empty());

    goTo(Step::feelIt);
    EXPECT_FALSE(model->practice().running());
    EXPECT_EQ(model->practice().button().title, "Show me");
    EXPECT_TRUE(model->practice().button().enabled);
    model->practice().run();
    answer(Answer::leave);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(PracticeTest, TheViewGoingAwayTakesTheDoorDown) {
    model->practice().run();
    model.reset();
    EXPECT_FALSE(presenter->practicing());
    EXPECT_FALSE(card());
    loop.runUntilIdle();
    EXPECT_TRUE(outcomes.empty());
}

}  // namespace
}  // namespace lumivex::testing
