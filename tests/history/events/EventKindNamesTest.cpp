// Every event kind against the name the log's lines store for it: the names are a list of their
// own beside the enumeration, so a swap or a rename would read old lines as another kind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/BetaEventKind.h"

namespace lumivex {
namespace {

using K = BetaEventKind;

// As the stored lines have them. A name here changes only with a reader for the old one.
const std::vector<std::pair<K, std::string>> kStoredNames = {
    {K::rehearsalCompleted, "rehearsalCompleted"},
    {K::rehearsalSkipped, "rehearsalSkipped"},
    {K::workGuardStarted, "workGuardStarted"},
    {K::workGuardStartedWithoutCommitment, "workGuardStartedWithoutCommitment"},
    {K::workGuardEnded, "workGuardEnded"},
    {K::ritualOfferShown, "ritualOfferShown"},
    {K::ritualDisabled, "ritualDisabled"},
    {K::observationRecorded, "observationRecorded"},
    {K::interventionPresented, "interventionPresented"},
    {K::leftTarget, "leftTarget"},
    {K::continuedIntentionally, "continuedIntentionally"},
    {K::intentionalUseSessionExpired, "intentionalUseSessionExpired"},
    {K::intentionalUseSessionEnded, "intentionalUseSessionEnded"},
    {K::contextSwitchCompleted, "contextSwitchCompleted"},
    {K::wrongCallReported, "wrongCallReported"},
    {K::manualRecoveryUsed, "manualRecoveryUsed"},
    {K::historyDeleted, "historyDeleted"},
    {K::outcomeWindowStarted, "outcomeWindowStarted"},
    {K::targetAbsentAt60Seconds, "targetAbsentAt60Seconds"},
    {K::sameCategoryRecurredWithin10Minutes, "sameCategoryRecurredWithin10Minutes"},
    {K::outcomeWindowClosed, "outcomeWindowClosed"},
    {K::ambientDisarmScheduled, "ambientDisarmScheduled"},
    {K::ambientDisarmApplied, "ambientDisarmApplied"},
    {K::ambientDisarmCancelled, "ambientDisarmCancelled"},
    {K::quitConfirmed, "quitConfirmed"},
    {K::quitPaused, "quitPaused"},
    {K::quitCancelled, "quitCancelled"},
    {K::focusRestStarted, "focusRestStarted"},
    {K::focusWorkResumed, "focusWorkResumed"},
    {K::focusBoundaryReached, "focusBoundaryReached"},
    {K::focusBoundaryAnswered, "focusBoundaryAnswered"},
    {K::ambientHoldPresented, "ambientHoldPresented"},
    {K::ambientHoldAnswered, "ambientHoldAnswered"},
    {K::doorRaisedAfterLeave, "doorRaisedAfterLeave"},
    {K::doorRaisedOnBudget, "doorRaisedOnBudget"},
    {K::doorRaisedOnScatter, "doorRaisedOnScatter"},
    {K::doorRaisedOnFirstContact, "doorRaisedOnFirstContact"},
    {K::doorResolved, "doorResolved"},
    {K::doorExpired, "doorExpired"},
    {K::holdStarted, "holdStarted"},
    {K::holdReclosed, "holdReclosed"},
    {K::holdEnded, "holdEnded"},
    {K::guardArmedDay, "guardArmedDay"},
};

TEST(EventKindNames, EveryKindIsWrittenAndReadUnderItsStoredName) {
    const Uuid id = *Uuid::parse("0A1B2C3D-0000-4000-8000-00000000000F");
    const Date at = *json::parseIso8601("2027-01-15T08:15:00Z");
    std::set<K> kinds;
    std::set<std::string> names;
    for (const auto& [kind, name] : kStoredNames) {
        kinds.insert(kind);
        names.insert(name);
        EXPECT_EQ(toRaw(kind), name);
        EXPECT_EQ(fromRaw<K>(name), kind) << name;
        // In a line as the log writes it, and back through both of the log's readers.
        const std::string line = eventLine(BetaEvent(id, at, {.kind = kind}));
        EXPECT_NE(line.find("\"kind\":\"" + name + "\""), std::string::npos) << line;
        const auto read = parseEventLine(line);
        ASSERT_TRUE(read) << line;
        EXPECT_EQ(read->kind, kind) << name;
        const auto quick = parseCanonicalEventLine(line);
        ASSERT_TRUE(quick) << line;
        EXPECT_EQ(quick->kind, kind) << name;
    }
    // The table names every kind once, and no two kinds share a name.
    EXPECT_EQ(kStoredNames.size(), kBetaEventKindCount);
    EXPECT_EQ(kinds.size(), kBetaEventKindCount);
    EXPECT_EQ(names.size(), kBetaEventKindCount);
    for (const K kind : allBetaEventKinds()) EXPECT_TRUE(kinds.contains(kind)) << toRaw(kind);
}

}  // namespace
}  // namespace lumivex
