#include "lumivex/engine/ladder/AttentionRun.h"

#include <algorithm>

namespace lumivex {

TimeInterval AttentionRun::stepCap(TimeInterval interval) {
    const TimeInterval cap = 2 * interval + 2;
    // A period that is not a number leaves the floor.
    return cap > 6 ? cap : 6;
}

TimeInterval AttentionRun::stalenessLimit(TimeInterval interval) {
    return 3 * stepCap(interval);
}

void AttentionRun::resetAtMidnightIfNeeded(Date now, const Calendar& calendar) {
    const Date day = calendar.startOfDay(now);
    if (!lastMidnightReset) {
        lastMidnightReset = day;
    } else if (*lastMidnightReset < day) {
        lastMidnightReset = day;
        banked = 0;
    }
}

void AttentionRun::drainClean(Date to) {
    if (!lastSettledAt) {
        lastSettledAt = to;
        return;
    }
    const TimeInterval elapsed = to - *lastSettledAt;
    if (elapsed > 0) {
        banked = std::max(0.0, banked - kDrainPerSecond * elapsed);
        lastSettledAt = to;
    }
}

void AttentionRun::close(Date at) {
    openSince.reset();
    lastSampleAt.reset();
    cleanStreak = 0;
    closedAt = at;
}

void AttentionRun::reset() {
    openSince.reset();
    lastSampleAt.reset();
    closedAt.reset();
    cleanStreak = 0;
}

AttentionRun::Disposition AttentionRun::applyStrong(Date capturedAt, TimeInterval interval,
                                                    const Calendar& calendar) {
    resetAtMidnightIfNeeded(capturedAt, calendar);
    lastSettledAt = capturedAt;
    cleanStreak = 0;
    if (!isOpen()) {
        openSince = capturedAt;
        closedAt.reset();
    }
    double step = 0;
    if (lastSampleAt) {
        // A capture before the last sample credits nothing; a long gap credits one capped step.
        step = std::min(std::max(capturedAt - *lastSampleAt, 0.0), stepCap(interval));
    }
    banked += step;
    lastSampleAt = capturedAt;
    return Disposition::credited(step);
}

AttentionRun::Disposition AttentionRun::sample(const AttentionRunSample& s, Date receivedAt,
                                               TimeInterval interval, const Calendar& calendar) {
    // Written so that a delay that is not a number is stale too. A capture later than its
    // receipt is not stale here.
    if (!(receivedAt - s.capturedAt <= kMaximumReceiptDelay)) return Disposition::stale();

    switch (s.strength) {
        case AttentionSampleStrength::other:
            resetAtMidnightIfNeeded(s.capturedAt, calendar);
            drainClean(s.capturedAt);
            if (!isOpen()) {
                lastSettledAt = s.capturedAt;
                return Disposition::idle();
            }
            if (++cleanStreak < kCleanSamplesToClose) return Disposition::held();
            close(s.capturedAt);
            return Disposition::closed();
        case AttentionSampleStrength::weak:
            resetAtMidnightIfNeeded(s.capturedAt, calendar);
            lastSettledAt = s.capturedAt;
            cleanStreak = 0;
            if (!isOpen()) return Disposition::idle();
            lastSampleAt = s.capturedAt;
            return Disposition::held();
        case AttentionSampleStrength::strong:
            return applyStrong(s.capturedAt, interval, calendar);
    }
    return Disposition::idle();
}

void AttentionRun::maintain(Date now, TimeInterval interval, const Calendar& calendar) {
    resetAtMidnightIfNeeded(now, calendar);
    if (isOpen() && lastSampleAt && now - *lastSampleAt > stalenessLimit(interval)) close(now);
    if (!isOpen()) drainClean(now);
}

}  // namespace lumivex
