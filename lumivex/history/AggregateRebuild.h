#pragma once

#include <vector>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/platform/time/Calendar.h"

namespace lumivex {

// The events ordered by time (stable), with a hold notice left out when one for the same scope
// was kept less than 600 seconds before it; an answer for that scope starts afresh. Points into
// `events`.
std::vector<const BetaEvent*> holdFilteredTimeline(const std::vector<BetaEvent>& events);

// Counts the events per start of day (in `calendar`), kind, scope and outcome; rows in the order
// their keys first occur.
std::vector<BetaDailyAggregate> summarizeEvents(const std::vector<const BetaEvent*>& events,
                                                const Calendar& calendar);

// The daily counts after a launch: the stored rows of the day 30 days ago and earlier, followed
// by the counts the log gives for every later day (repeated hold notices counted once).
std::vector<BetaDailyAggregate> rebuildInWindowAggregates(
    const std::vector<BetaEvent>& events, const std::vector<BetaDailyAggregate>& stored,
    const Calendar& calendar, Date now);

}  // namespace lumivex
