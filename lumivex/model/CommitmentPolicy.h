#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/WorkCommitment.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Checks the task and end typed when a Focus starts, keeps the one current commitment and up to
// three recent ones in user defaults, and turns a start into the command that starts observing.
// Made once by the app; main thread only; records no events and uses no timers.
//
// Recents are kept newest first, at most three, none saved more than 30 days before (or after)
// the last time they were tidied, and no two whose tasks differ only in letter case.
class CommitmentPolicy {
  public:
    struct Keys {
        static constexpr std::string_view current = "beta.commitment.current";
        static constexpr std::string_view recents = "beta.commitment.recents";
        static constexpr std::string_view lastOfferOrSkipDay = "beta.commitment.lastOfferOrSkipDay";
    };

    static constexpr std::size_t kMaxRecents = 3;
    static constexpr TimeInterval kRecentLifetime = 30 * 86400;

    // Loads what is stored. A current commitment whose end has passed joins the recents, saved at
    // its end. Both keys are written back at once; a stored value that cannot be read is first
    // kept under a backup key (see `unreadableKeys`). The clock defaults to the system's, the
    // calendar to the current time zone's.
    explicit CommitmentPolicy(UserDefaults& defaults, std::function<Date()> now = {},
                              Calendar calendar = Calendar());
    CommitmentPolicy(const CommitmentPolicy&) = delete;
    CommitmentPolicy& operator=(const CommitmentPolicy&) = delete;

    const std::optional<WorkCommitment>& current() const { return current_; }
    const std::vector<RecentCommitment>& recents() const { return recents_; }

    // Starts a Focus protecting `task` (trimmed) until `endsAt`, pushing any current commitment
    // into the recents. A blank task or an end not after now is refused and changes nothing.
    CommitmentStart startFocus(std::string_view task, std::optional<Date> endsAt,
                               CommitmentSource source);
    // Starts a Focus without a task; the end is passed on untested.
    CommitmentCommand startWithoutCommitment(std::optional<Date> endsAt);
    // Moves the current commitment into the recents and returns it; none when there was none.
    std::optional<WorkCommitment> endCurrent();
    // The running Focus's planned end moved: the current commitment keeps the new end, so a
    // relaunch resumes with it. Nothing without a current commitment.
    void moveCurrentEnd(Date endsAt);
    // Forgets the current commitment and the recents. The day token stays.
    void deleteAll();

    // The stored keys that could not be read when the policy was made.
    const std::vector<std::string>& unreadableKeys() const { return unreadableKeys_; }

    // The recents sorted newest first, without entries older than 30 days or dated after `now`,
    // without later duplicates (letter case ignored, whatever the locale), at most three.
    static std::vector<RecentCommitment> normalized(std::vector<RecentCommitment> list, Date now);
    // "era-year-month-day" of the local day of `date`, each a plain number: "1-2026-3-7".
    static std::string localDayToken(Date date, const Calendar& calendar);

  private:
    void remember(const WorkCommitment& commitment, Date at);
    void persistCurrent();
    void persistRecents();
    void storeDayToken(Date at);

    UserDefaults& defaults_;
    std::function<Date()> now_;
    Calendar calendar_;
    std::optional<WorkCommitment> current_;
    std::vector<RecentCommitment> recents_;
    std::vector<std::string> unreadableKeys_;
};

}  // namespace lumivex
