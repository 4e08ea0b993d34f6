#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/PolicyReplay.h"

namespace lumivex {
namespace {

using Lines = std::vector<std::string>;

std::string describePhase(const InterventionPhase& phase) {
    if (const auto* ctx = phase.choice()) return "choosing " + ctx->target.rawValue;
    if (const auto* notice = phase.recovery()) {
        return std::string("recovering ") + notice->target.rawValue +
               (notice->kind == RecoveryKind::wrongCall ? " wrongCall" : " manual");
    }
    return "watching";
}

struct Transition {
    const char* name;
    const char* setup;   // script run first; its effects are not checked
    const char* action;  // the one action under test
    Lines effects;       // exactly these, in this order
    const char* phaseAfter;
    double manualSuppression = 0;
};

void PrintTo(const Transition& row, std::ostream* out) {
    *out << row.name;
}

// Every row of the phase table, with the exact effect order.
const std::vector<Transition>& transitions() {
    static const std::vector<Transition> rows = {
        {"watching_match_admitted_on_card",
         "",
         "sustainedMatch Adult @0 surface=dadi",
         {"presentChoice Adult rung=first surface=dadi mode=live reason=firstContact"},
         "choosing Adult"},
        {"watching_match_keeps_mode_and_reason",
         "",
         "sustainedMatch Sports @0 surface=notch mode=rehearsal reason=recentContact:3",
         {"presentChoice Sports rung=first surface=notch mode=rehearsal reason=recentContact:3"},
         "choosing Sports"},
        {"watching_match_during_hold_recloses",
         "leave Adult @0",
         "sustainedMatch Adult @100",
         {"hideTarget Adult",
          "presentChoice Adult rung=recurrence surface=door mode=live reason=firstContact "
          "heldUntil=@900",
          "holdReclosed Adult"},
         "choosing Adult"},
        {"watching_match_after_hold_end_expires_it_first",
         "leave Adult @0",
         "sustainedMatch Adult @900",
         {"holdEnded Adult expired",
          "presentChoice Adult rung=recurrence surface=door mode=live reason=firstContact"},
         "choosing Adult"},
        {"watching_match_with_grant_running_dropped",
         "sustainedMatch Adult @0\ncontinueIntentionally \"work\" @1 for=600",
         "sustainedMatch Adult @100",
         {},
         "watching"},
        {"watching_match_suppressed_dropped",
         "sustainedMatch Adult @0\nwrongCall @1\nrecoveryFinished",
         "sustainedMatch Adult @300",
         {},
         "watching"},
        {"choosing_match_dropped_after_expiry",
         "leave Sports @0\nsustainedMatch Adult @1",
         "sustainedMatch Sports @900",
         {"holdEnded Sports expired"},
         "choosing Adult"},
        {"recovering_match_dropped",
         "sustainedMatch Adult @0\nwrongCall @1",
         "sustainedMatch Sports @10",
         {},
         "recovering Adult wrongCall"},
        {"choosing_leave_closes_and_holds",
         "sustainedMatch Adult @0",
         "leave @5",
         {"hideTarget Adult", "holdStarted Adult until=@905", "outcome windowStarted Adult @5"},
         "watching"},
        {"choosing_leave_ignores_its_own_target",
         "sustainedMatch Adult @0",
         "leave Sports @5",
         {"hideTarget Adult", "holdStarted Adult until=@905", "outcome windowStarted Adult @5"},
         "watching"},
        {"choosing_leave_while_hold_runs_adds_nothing",
         "leave Adult @0\nsustainedMatch Adult @10",
         "leave @20",
         {},
         "watching"},
        {"choosing_leave_closes_earlier_window",
         "leave Sports @0\nsustainedMatch Adult @100",
         "leave @200",
         {"hideTarget Adult", "holdStarted Adult until=@1100",
          "outcome windowClosed Sports inconclusive @200", "outcome windowStarted Adult @200"},
         "watching"},
        {"watching_leave_with_target",
         "",
         "leave \"Social Media\" @0",
         {"hideTarget \"Social Media\"", "holdStarted \"Social Media\" until=@900",
          "outcome windowStarted \"Social Media\" @0"},
         "watching"},
        {"watching_leave_without_target", "", "leave @0", {}, "watching"},
        {"recovering_leave",
         "sustainedMatch Adult @0\nwrongCall @1",
         "leave Adult @2",
         {},
         "recovering Adult wrongCall"},
        {"choosing_continue_blank_reason",
         "sustainedMatch Adult @0",
         "continueIntentionally \" \t \" @5 for=600",
         {"intentRequired Adult"},
         "choosing Adult"},
        {"choosing_continue_grants_and_ends_hold",
         "leave Adult @0\nsustainedMatch Adult @10",
         "continueIntentionally \"work\" @20 for=600",
         {"outcome windowClosed Adult inconclusive @20", "releaseIntervention Adult",
          "intentionalUseStarted Adult until=@620", "holdEnded Adult continued"},
         "watching"},
        {"choosing_wrong_call",
         "leave Adult @0\nsustainedMatch Adult @10",
         "wrongCall @20",
         {"outcome windowClosed Adult inconclusive @20", "releaseIntervention Adult",
          "recoveryPresented Adult wrongCall until=@320 surface=door", "holdEnded Adult wrongCall"},
         "recovering Adult wrongCall"},
        {"choosing_manual_recovery_keeps_hold",
         "leave Adult @0\nsustainedMatch Adult @10 surface=dadi",
         "manualRecovery @20",
         {"outcome windowClosed Adult inconclusive @20", "releaseIntervention Adult",
          "recoveryPresented Adult manual until=@140 surface=dadi"},
         "recovering Adult manual",
         120},
        {"recovering_manual_recovery",
         "sustainedMatch Adult @0\nwrongCall @1",
         "manualRecovery @2",
         {},
         "watching"},
        {"recovering_recovery_finished",
         "sustainedMatch Adult @0\nmanualRecovery @1",
         "recoveryFinished",
         {},
         "watching"},
        {"choosing_application_unavailable",
         "sustainedMatch Adult @0",
         "interruptionApplicationUnavailable",
         {"releaseIntervention Adult"},
         "watching"},
        {"choosing_paused",
         "leave Sports @0\nsustainedMatch Adult @10",
         "observationPaused @20",
         {"releaseIntervention Adult", "outcome windowClosed Sports inconclusive @20"},
         "watching"},
        {"recovering_paused_drops_notice_silently",
         "sustainedMatch Adult @0\nwrongCall @1",
         "observationPaused @2",
         {},
         "watching"},
        {"end_guard_orders_everything",
         "sustainedMatch Shopping @0\ncontinueIntentionally \"buy\" @1 for=600\n"
         "leave Sports @2\nleave Adult @3\nsustainedMatch Gambling @4",
         "endGuard @10",
         {"outcome windowClosed Adult inconclusive @10", "releaseIntervention Gambling",
          "intentionalUseEnded Shopping", "holdEnded Adult guardEnded",
          "holdEnded Sports guardEnded"},
         "watching"},
        {"history_deleted_is_silent_but_for_release",
         "sustainedMatch Shopping @0\ncontinueIntentionally \"buy\" @1 for=600\n"
         "leave Sports @2\nleave Adult @3\nsustainedMatch Gambling @4",
         "historyDeleted @10",
         {"releaseIntervention Gambling", "historyStateCleared"},
         "watching"},
        {"history_deleted_while_watching",
         "",
         "historyDeleted @0",
         {"historyStateCleared"},
         "watching"},
        {"watching_continue", "", "continueIntentionally \"work\" @0 for=600", {}, "watching"},
        {"recovering_continue",
         "sustainedMatch Adult @0\nwrongCall @1",
         "continueIntentionally \"work\" @2 for=600",
         {},
         "recovering Adult wrongCall"},
        {"watching_wrong_call", "", "wrongCall @0", {}, "watching"},
        {"recovering_wrong_call",
         "sustainedMatch Adult @0\nmanualRecovery @1",
         "wrongCall @2",
         {},
         "recovering Adult manual"},
        {"watching_manual_recovery", "", "manualRecovery @0", {}, "watching"},
        {"watching_recovery_finished", "", "recoveryFinished", {}, "watching"},
        {"choosing_recovery_finished",
         "sustainedMatch Adult @0",
         "recoveryFinished",
         {},
         "choosing Adult"},
        {"watching_application_unavailable",
         "",
         "interruptionApplicationUnavailable",
         {},
         "watching"},
        {"recovering_application_unavailable",
         "sustainedMatch Adult @0\nwrongCall @1",
         "interruptionApplicationUnavailable",
         {},
         "recovering Adult wrongCall"},
        {"generation_change_in_any_phase",
         "sustainedMatch Adult @0",
         "observationGenerationChanged 4",
         {},
         "choosing Adult"},
    };
    return rows;
}

class PhaseTable : public testing::TestWithParam<Transition> {};

TEST_P(PhaseTable, EffectsInOrderAndPhaseAfter) {
    const auto& row = GetParam();
    PolicyReplay replay{InterventionPolicy(row.manualSuppression)};
    replay.run(row.setup);
    EXPECT_EQ(replay.step(row.action), row.effects);
    EXPECT_EQ(describePhase(replay.policy().phase), row.phaseAfter);
}

INSTANTIATE_TEST_SUITE_P(InterventionPolicy, PhaseTable, testing::ValuesIn(transitions()),
                         [](const testing::TestParamInfo<Transition>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace lumivex
