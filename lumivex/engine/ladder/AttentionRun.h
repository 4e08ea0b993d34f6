#pragma once

#include <optional>

#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// How confidently one observation of the front window named a guarded target.
enum class AttentionSampleStrength {
    strong,  // the target, confidently
    weak,    // the target, below the confidence floor or unconfirmed
    other,   // something else: a clean sample
};

struct AttentionRunSample {
    AttentionSampleStrength strength = AttentionSampleStrength::other;
    Date capturedAt;  // when the observed window was read
    bool operator==(const AttentionRunSample&) const = default;
};

// How continuously one guarded target (one ladder key) holds attention. Strong samples open the
// run and bank time in capped steps; weak samples keep an open run open without banking; three
// clean samples in a row close it. Banked time drains while the person is elsewhere and clears
// at the first use on a new calendar day.
struct AttentionRun {
    // What one sample did to the run.
    struct Disposition {
        enum class Kind {
            credited,  // a strong sample banked `seconds`
            held,      // a weak sample found the run open, or a clean one was counted
            closed,    // the third clean sample in a row closed the run
            idle,      // no open run: the sample only settled it
            stale,     // the sample arrived too late and changed nothing
        };
        Kind kind = Kind::idle;
        double seconds = 0;  // credited only

        static Disposition credited(double s) { return {Kind::credited, s}; }
        static Disposition held() { return {Kind::held, 0}; }
        static Disposition closed() { return {Kind::closed, 0}; }
        static Disposition idle() { return {Kind::idle, 0}; }
        static Disposition stale() { return {Kind::stale, 0}; }
        bool operator==(const Disposition&) const = default;
    };

    // A sample received more than this long after its capture is stale.
    static constexpr TimeInterval kMaximumReceiptDelay = 5;
    // Clean samples in a row that close an open run.
    static constexpr int kCleanSamplesToClose = 3;
    // Banked seconds drained per second of clean time.
    static constexpr double kDrainPerSecond = 0.1;

    std::optional<Date> openSince;
    std::optional<Date> closedAt;
    std::optional<Date> lastSampleAt;
    int cleanStreak = 0;
    double banked = 0;  // seconds
    std::optional<Date> lastSettledAt;
    std::optional<Date> lastMidnightReset;

    bool isOpen() const { return openSince.has_value(); }
    bool operator==(const AttentionRun&) const = default;

    // The most one strong sample banks: max(2 × interval + 2, 6) seconds.
    static TimeInterval stepCap(TimeInterval interval);
    // An open run whose last sample is older than this closes on the tick: 3 × the step cap.
    static TimeInterval stalenessLimit(TimeInterval interval);

    // Feeds one sample received at `receivedAt`, at the sampling interval `interval`.
    Disposition sample(const AttentionRunSample& s, Date receivedAt, TimeInterval interval,
                       const Calendar& calendar);
    // Clears banked time at the first use on a new calendar day (the very first use only stamps
    // the day).
    void resetAtMidnightIfNeeded(Date now, const Calendar& calendar);
    // Drains banked time for the clean time since the run was last settled.
    void drainClean(Date to);
    // The tick's upkeep at `now`: the midnight reset, closing a run whose last sample is stale,
    // and draining a closed run.
    void maintain(Date now, TimeInterval interval, const Calendar& calendar);
    // Closes the run at `at`.
    void close(Date at);
    // Back to quiet after an answer at the door: closed without a close time, no streak. Banked
    // time and the settle and midnight stamps stay.
    void reset();

    // The strong sample's part of `sample`, after the staleness test: used also by the admission,
    // which tests freshness its own way.
    Disposition applyStrong(Date capturedAt, TimeInterval interval, const Calendar& calendar);
};

}  // namespace lumivex
