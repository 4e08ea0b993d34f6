#include "lumivex/present/onboarding/Practice.h"

namespace lumivex::onboarding {

Practice::Practice(Environment environment) : env_(std::move(environment)) {}

Practice::~Practice() {
    if (running_) env_.door.dismissPractice();
}

Practice::Button Practice::button() const {
    const Localizer& l = env_.localizer;
    if (done_) {
        return {l.text("Try it again", "Onboarding: shows the practice notice once more."), false,
                true};
    }
    if (running_) {
        return {l.text("Answer the notice", "Onboarding: while the practice notice is up."), true,
                false};
    }
    return {l.text("Show me", "Onboarding: shows the practice notice."), true, true};
}

void Practice::run() {
    if (running_) return;
    running_ = true;
    changed_.emit(Change::state);
    env_.door.presentPractice(
        env_.localizer.text("A site you flagged",
                            "Door headline for an exact site rule whose host is gone."),
        lifetime_.guard([this](DoorPresenter::PracticeAnswer a) { answer(a); }));
}

void Practice::answer(DoorPresenter::PracticeAnswer answer) {
    running_ = false;
    done_ = true;
    if (!didRecordOutcome_) {
        didRecordOutcome_ = true;
        if (env_.onRehearsalOutcome) {
            env_.onRehearsalOutcome(answer == DoorPresenter::PracticeAnswer::leave);
        }
    }
    if (env_.onAnswered) env_.onAnswered();
}

void Practice::withdraw() {
    if (!running_) return;
    // Nothing was answered, so nothing is reported; the step can show a new practice later.
    running_ = false;
    env_.door.dismissPractice();
    changed_.emit(Change::state);
}

}  // namespace lumivex::onboarding
