#pragma once

#include <functional>
#include <string>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/door/DoorPresenter.h"

namespace lumivex::onboarding {

// The practice step: a practice door over the real screen, its button, and whether it was
// answered. The first answer is reported to the host. Main loop only.
class Practice {
  public:
    struct Environment {
        DoorPresenter& door;
        const Localizer& localizer;
        // The host: records how the first practice door was answered (true for Leave).
        std::function<void(bool)> onRehearsalOutcome;
        // The door was answered: the flow moves on.
        std::function<void()> onAnswered;
    };

    explicit Practice(Environment environment);
    // Takes down a practice door that is still up.
    ~Practice();
    Practice(const Practice&) = delete;
    Practice& operator=(const Practice&) = delete;

    const Signal<Change>& changed() const { return changed_; }

    bool running() const { return running_; }
    bool done() const { return done_; }
    struct Button {
        std::string title;
        bool prime = true;  // the filled style; the quiet link after an answer
        bool enabled = true;
    };
    Button button() const;
    // Shows the practice door; nothing while one is up.
    void run();
    // The step went away with a practice door up: takes it down without an answer.
    void withdraw();

  private:
    void answer(DoorPresenter::PracticeAnswer answer);

    Environment env_;
    bool running_ = false;
    bool done_ = false;
    bool didRecordOutcome_ = false;
    Signal<Change> changed_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex::onboarding
