// Raising doors: the latch, the runaway fuse and the escalation to the policy.
#include <cmath>

#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/engine/policy/TargetScopes.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

bool isDoorRaise(BetaEventKind kind) {
    return kind == BetaEventKind::doorRaisedOnFirstContact ||
           kind == BetaEventKind::doorRaisedAfterLeave ||
           kind == BetaEventKind::doorRaisedOnBudget || kind == BetaEventKind::doorRaisedOnScatter;
}

}  // namespace

void AttentionLadder::log(const std::string& line) const {
    if (env_.diagnostics) env_.diagnostics->append(line);
}

void AttentionLadder::writeDoorEvent(BetaEventKind kind, const std::string& key,
                                     BetaEventSource source, BetaEventOutcome outcome) {
    env_.store.record(
        {.kind = kind, .scope = lumivex::ambientScope(key), .source = source, .outcome = outcome});
    storeWritten();
}

void AttentionLadder::raiseOrConfirmDoor(const std::string& key, const InterventionTarget& target,
                                         DoorTrigger trigger, bool freshTrigger, Date now,
                                         Date capturedAt) {
    auto& memory = env_.memory;
    auto& dispatcher = env_.dispatcher;
    noteTargetReturned(target, capturedAt, now);

    const auto& policy = dispatcher.interventionPolicy();
    // Another door's choice is on screen, or its card is settling: a first contact keeps its
    // door for later instead of losing it while the person stays.
    const auto keepFirstContact = [&] {
        if (freshTrigger && trigger.kind == DadiReason::Kind::firstContact) {
            memory.firstContactPending.try_emplace(key, now);
        }
    };
    if (const auto* choice = policy.phase.choice()) {
        if (choice->target == target) {
            if (const auto* evidence = heldDoorEvidence(target, now)) {
                // The page that raised the door stays the guarded one: a newer sample brings
                // the window's owner up to date, not the page Leave checks against.
                DoorEvidence newer = *evidence;
                if (const auto& raised = dispatcher.interruptionApplication();
                    raised && raised->target == target) {
                    newer.identity.host = raised->identity.host;
                    newer.page = raised->page;
                    newer.leftOn = raised->leftOn;
                }
                dispatcher.setInterruptionApplication(newer);
            }
            const auto raised = memory.doorRaisedAt.find(key);
            persistDoorLatch(key, raised == memory.doorRaisedAt.end() ? now : raised->second, now);
            return;
        }
        // A door that cannot be seen never keeps this target from its own: it ends as an
        // unanswered door ends, and this door rises in its place.
        if (!endUndrawnDoor(target, freshTrigger, now)) {
            keepFirstContact();
            return;
        }
    }
    if (!policy.phase.isWatching()) {
        keepFirstContact();
        return;
    }
    if (const auto& session = policy.intentionalUseSession;
        session && session->target == target && now < session->expiresAt) {
        return;
    }
    bool held = false;
    if (const auto hold = policy.holdUntil.find(target);
        hold != policy.holdUntil.end() && now < hold->second) {
        held = true;
    }

    if (!freshTrigger) {
        if (!escalateDoor(target, trigger, now)) return;
        const auto raised = memory.doorRaisedAt.find(key);
        persistDoorLatch(key, raised == memory.doorRaisedAt.end() ? now : raised->second, now);
        return;
    }

    if (!held && doorRaisesToday(target, now) >= kRunawayRaisesPerDay) {
        const auto last = memory.lastDoorRaiseAt.find(key);
        if (last != memory.lastDoorRaiseAt.end() && now - last->second < kRunawaySpacing) return;
    }
    // A read that began before the front page changed is not about the page now in front: the
    // first contact waits for a read of the page that is.
    if (const auto* evidence = heldDoorEvidence(target, now);
        evidence && readOfAnotherPage(*evidence)) {
        log("door raise refused: " + target.presentationLabel +
            " was read from a page no longer in front");
        keepFirstContact();
        return;
    }
    if (!escalateDoor(target, trigger, now)) return;
    latchRaisedDoor(key, trigger, held, now);
}

void AttentionLadder::noteTargetReturned(const InterventionTarget& target, Date capturedAt,
                                         Date now) {
    const auto& live = env_.dispatcher.interventionPolicy().outcomeTracker.live();
    if (live && live->target == target) {
        env_.dispatcher.handleIntervention(
            InterventionAction::targetReturned(target, capturedAt, now));
    }
}

void AttentionLadder::latchRaisedDoor(const std::string& key, DoorTrigger trigger, bool held,
                                      Date now) {
    auto& memory = env_.memory;
    memory.doorRequired[key] = true;
    memory.doorOwed.erase(key);
    memory.firstContactPending.erase(key);
    memory.doorRaisedAt[key] = now;
    memory.lastDoorRaiseAt[key] = now;
    // A wrong call exempts the window this door was raised on, whatever is sampled later.
    if (const auto identity = memory.lastGuardedIdentity.find(key);
        identity != memory.lastGuardedIdentity.end()) {
        memory.doorRaisedIdentity[key] = identity->second;
    } else {
        memory.doorRaisedIdentity.erase(key);
    }
    persistDoorLatch(key, now, now);
    if (!held) {
        writeDoorEvent(trigger.kind == DadiReason::Kind::firstContact
                           ? BetaEventKind::doorRaisedOnFirstContact
                           : BetaEventKind::doorRaisedAfterLeave,
                       key, BetaEventSource::system, BetaEventOutcome::presented);
    }
    noteLadderEvent(key, now);
}

bool AttentionLadder::readOfAnotherPage(const DoorEvidence& evidence) const {
    if (!evidence.page || !evidence.identity.pid || !env_.workspace) return false;
    const auto front = env_.workspace->frontTab(*evidence.identity.pid);
    return front && *front != *evidence.page;
}

bool AttentionLadder::raiseWouldGoAhead(const InterventionTarget& target, bool freshTrigger,
                                        Date now) const {
    const auto& policy = env_.dispatcher.interventionPolicy();
    if (const auto& session = policy.intentionalUseSession;
        session && session->target == target && now < session->expiresAt) {
        return false;
    }
    const auto key = ambientKey(target);
    const auto hold = policy.holdUntil.find(target);
    const bool held = hold != policy.holdUntil.end() && now < hold->second;
    if (held) {
        const auto& leaves = env_.memory.lastExplicitLeaveAt;
        if (const auto leave = leaves.find(key);
            leave != leaves.end() && now - leave->second <= kLeaveSettlingWindow) {
            return false;
        }
    } else if (freshTrigger && doorRaisesToday(target, now) >= kRunawayRaisesPerDay) {
        const auto& raises = env_.memory.lastDoorRaiseAt;
        if (const auto last = raises.find(key);
            last != raises.end() && now - last->second < kRunawaySpacing) {
            return false;
        }
    }
    return heldDoorEvidence(target, now) != nullptr;
}

bool AttentionLadder::endUndrawnDoor(const InterventionTarget& target, bool freshTrigger,
                                     Date now) {
    auto& dispatcher = env_.dispatcher;
    const auto* open = dispatcher.interventionPolicy().phase.choice();
    if (!open || open->surface != InterventionPresentationSurface::door) return false;
    if (!raiseWouldGoAhead(target, freshTrigger, now)) return false;
    // The door a hold's re-close came with is drawn and waits for its answer.
    if (reclosedDoor()) return false;
    const InterventionTarget openTarget = open->target;
    // The open door stands only while its own window is the one in front: the window it was
    // raised on, the same process showing the same site. A page read as another category for a
    // moment leaves it standing.
    const auto* front = heldDoorEvidence(target, now);
    if (const auto& shown = dispatcher.interruptionApplication();
        shown && shown->target.rawValue == openTarget.rawValue && shown->identity.pid &&
        shown->identity.pid == front->identity.pid &&
        shown->identity.host == front->identity.host) {
        return false;
    }
    log("door raised but not drawn ended: " + openTarget.presentationLabel + " gave way to " +
        target.presentationLabel + ", whose window is in front");
    // Ending the open door drops the door evidence with the observation it ends; the evidence
    // of the window in front is this door's and is kept.
    const DoorEvidence evidence = *front;
    resolveDoorDischarge(ambientKey(openTarget), openTarget, now);
    env_.memory.doorEvidence = evidence;
    return dispatcher.interventionPolicy().phase.isWatching();
}

int AttentionLadder::doorRaisesToday(const InterventionTarget& target, Date at) const {
    const EventScope scope = scopeFor(target);
    int count = 0;
    for (const auto& event : env_.store.events()) {
        if (!isDoorRaise(event.kind) || !event.scope) continue;
        if (event.scope->kind != scope.kind || event.scope->identifier != scope.identifier) {
            continue;
        }
        if (env_.calendar.isSameDay(event.at, at)) ++count;
    }
    return count;
}

bool AttentionLadder::escalateDoor(const InterventionTarget& target, DadiReason reason, Date at,
                                   const DoorEvidence* evidence) {
    auto& dispatcher = env_.dispatcher;
    if (!dispatcher.interventionPolicy().phase.isWatching()) return false;
    if (!evidence) evidence = heldDoorEvidence(target, at);
    if (!evidence) return false;

    const auto& holds = dispatcher.interventionPolicy().holdUntil;
    if (const auto hold = holds.find(target); hold != holds.end() && hold->second > at) {
        const auto& leaves = env_.memory.lastExplicitLeaveAt;
        if (const auto leave = leaves.find(ambientKey(target));
            leave != leaves.end() && at - leave->second <= kLeaveSettlingWindow) {
            const auto seconds = static_cast<long long>(std::trunc(at - leave->second));
            log("door raise deferred: " + std::to_string(seconds) + "s since the Leave, " +
                "inside the " + "5" + "s settling window");
            return false;
        }
    }

    const auto& identity = evidence->identity;
    std::optional<Workspace::FrontTab> front;
    if (env_.workspace && identity.pid) {
        front = env_.workspace->frontTab(*identity.pid);
        // A read of another page than the one in front raises nothing over it.
        if (evidence->page && front && *front != *evidence->page) return false;
    }
    log("door raise identity: bundle=" + identity.bundleIdentifier.value_or("nil") + " " +
        "app=" + identity.localizedName + " " + "host=" + identity.host.value_or("nil") + " " +
        "pid=" + (identity.pid ? std::to_string(*identity.pid) : std::string("unresolved")));

    DoorEvidence raised = *evidence;
    // The browser's window and title as the door goes up: the page Leave may close.
    if (env_.workspace && identity.pid) raised.page = std::move(front);
    auto remembered = dispatcher.interruptionApplication();
    dispatcher.setInterruptionApplication(raised);
    dispatcher.handleIntervention(InterventionAction::sustainedMatch(
        target, at, InterventionRunMode::live, reason, InterventionPresentationSurface::door));
    const auto* choice = dispatcher.interventionPolicy().phase.choice();
    if (choice && choice->target == target &&
        choice->surface == InterventionPresentationSurface::door) {
        return true;
    }
    dispatcher.setInterruptionApplication(remembered);
    return false;
}

}  // namespace lumivex
