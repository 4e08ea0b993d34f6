// The page under a door and the page a Leave left in place: a door follows the page it was raised
// on and ends once that page is no longer shown; a page the person answered Leave on and stayed
// on raises no door again until another window or page has been in front.
#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/engine/ladder/LeftPage.h"
#include "lumivex/engine/policy/GuardedTab.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

namespace {

constexpr const char* kEmDash = " \xE2\x80\x94 ";

}  // namespace

bool AttentionLadder::onLeftPage(const DoorEvidence& left,
                                 const std::optional<TargetIdentity>& sample) const {
    if (!sample) return false;
    TargetIdentity now = *sample;
    if (!now.pid && env_.observationSourcePid) now.pid = env_.observationSourcePid();
    if (!now.pid) now.pid = env_.frontmostProcessID();
    std::optional<Workspace::FrontTab> front;
    if (left.page && env_.workspace && now.pid) front = env_.workspace->frontTab(*now.pid);
    return isLeftPage(left, now, front);
}

void AttentionLadder::forgetLeftPages(const std::optional<TargetIdentity>& sample) {
    auto& left = env_.memory.leftInPlace;
    for (auto it = left.begin(); it != left.end();) {
        if (sample && !onLeftPage(it->second, sample)) {
            it = left.erase(it);
        } else {
            ++it;
        }
    }
}

const InterventionContext* AttentionLadder::reclosedDoor() const {
    const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door || !choice->heldUntil) {
        return nullptr;
    }
    // A door over a held target comes with the re-close, unless the page is not one the person
    // left: then the close waits for the answer and the door is over a page still shown.
    if (env_.dispatcher.closeAwaitsAnswer(choice->target)) return nullptr;
    return choice;
}

void AttentionLadder::endDoorOffItsPage(const std::string& why, Date now) {
    const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door) return;
    // The page was put away on purpose as this door rose: the door is about that, and waits.
    if (reclosedDoor()) return;
    const InterventionTarget target = choice->target;
    // Only the door's own window tells about its page. Shown in front with the title it had,
    // the page is there whatever a read of another tab's or window's document found; another
    // window of the browser above it says nothing about it.
    if (const auto& raised = env_.dispatcher.interruptionApplication();
        raised && raised->target.rawValue == target.rawValue && raised->page &&
        raised->identity.pid && env_.workspace) {
        const auto app = env_.workspace->runningApplication(*raised->identity.pid);
        const auto front = env_.workspace->frontTab(*raised->identity.pid);
        if (!(app && app->hidden) && front &&
            (front->window != raised->page->window || front->title == raised->page->title)) {
            return;
        }
    }
    resolveDoorDischarge(ambientKey(target), target, now, why);
}

void AttentionLadder::followDoorPage(Date now) {
    const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door || !env_.workspace) {
        return;
    }
    const auto& raised = env_.dispatcher.interruptionApplication();
    if (!raised || raised->target.rawValue != choice->target.rawValue || !raised->identity.pid ||
        reclosedDoor()) {
        return;
    }
    if (const auto app = env_.workspace->runningApplication(*raised->identity.pid);
        app && app->hidden) {
        endDoorOffItsPage("its window was hidden", now);
        return;
    }
    if (!raised->page || ambientKey(choice->target).starts_with(kAppKeyPrefix) ||
        !Detector::browserName(raised->identity.bundleIdentifier)) {
        return;
    }
    const auto front = env_.workspace->frontTab(*raised->identity.pid);
    if (!front) {
        endDoorOffItsPage("its page's window closed", now);
    } else if (front->window == raised->page->window && !raised->identity.host &&
               front->title != raised->page->title) {
        // Without a host from the bus, the window's title is what tells the page.
        endDoorOffItsPage("its window shows another page", now);
    }
}

void AttentionLadder::forgetPagesNoLongerShown() {
    if (!env_.workspace) return;
    auto& left = env_.memory.leftInPlace;
    for (auto it = left.begin(); it != left.end();) {
        const auto& page = it->second.page;
        const auto& pid = it->second.identity.pid;
        // Its tab closed, another page came up in its window, or Leave hid its window (shown
        // again before a tick saw it gone, it is a return all the same): the page did not stay.
        if (page && pid &&
            (env_.workspace->frontTab(*pid) != page ||
             env_.dispatcher.leaveHidWindow(*pid, page->window))) {
            it = left.erase(it);
        } else {
            ++it;
        }
    }
}

void AttentionLadder::meetHeldReturn(Date now) {
    auto& dispatcher = env_.dispatcher;
    const auto& policy = dispatcher.interventionPolicy();
    if (!env_.workspace || policy.holdUntil.empty() || !policy.phase.isWatching()) return;
    const auto pid = env_.frontmostProcessID();
    if (!pid || *pid == env_.workspace->ownProcessID() || dispatcher.leaveUnderWay(now)) return;
    const auto front = env_.workspace->frontTab(*pid);
    if (!front) return;
    const auto left = dispatcher.heldPageShownAgain(*pid, *front, now);
    if (!left) return;
    const InterventionTarget target = left->target;
    const std::string key = ambientKey(target);
    auto& memory = env_.memory;
    // Inside the Leave's settling window the page is not met again (its hide may be under way);
    // a page the Leave left in place is the left-in-place rule's.
    if (const auto leave = memory.lastExplicitLeaveAt.find(key);
        leave != memory.lastExplicitLeaveAt.end() && now - leave->second <= kLeaveSettlingWindow) {
        return;
    }
    if (const auto stayed = memory.leftInPlace.find(key);
        stayed != memory.leftInPlace.end() && stayed->second.page == *front) {
        return;
    }
    if (const auto app = env_.workspace->runningApplication(*pid); app && app->hidden) return;

    // The page as the window system shows it now, where the person is: what the door goes up
    // on, and what putting it away checks again as one step with the hide or the key.
    DoorEvidence shown = *left;
    shown.generation = env_.observationGeneration();
    shown.identity.pid = *pid;
    // No address was read now: the window and its title are what the page is checked by (a host
    // kept from an earlier read may be another tab's). The site it was left on goes with it, for
    // the check of the bus's own document before the key.
    shown.leftOn = left->identity.host ? Detector::hostOf(*left->identity.host) : left->leftOn;
    shown.identity.host.reset();
    shown.capturedAt = now;
    shown.source = DoorEvidence::Source::observed;
    shown.page = *front;
    noteTargetReturned(target, now, now);
    if (!dispatcher.interventionPolicy().phase.isWatching()) return;
    memory.doorEvidence = shown;
    memory.attentionRuns[key].applyStrong(now, interval(), env_.calendar);
    memory.doorDischargeDeadline.erase(key);
    const auto trigger = DoorTrigger::recentContact(minutesSinceLadderEvent(key, now));
    if (!escalateDoor(target, trigger, now, &shown)) return;
    latchRaisedDoor(key, trigger, true, now);
    log("hold: " + target.presentationLabel +
        " is shown again in the window Leave put it away from" + kEmDash +
        "put away again without waiting for a read");
}

void AttentionLadder::followDoorPage(const std::string& hostNow) {
    const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door) return;
    const auto& raised = env_.dispatcher.interruptionApplication();
    if (!raised || raised->target.rawValue != choice->target.rawValue || !raised->identity.host ||
        !raised->identity.pid || ambientKey(choice->target).starts_with(kAppKeyPrefix) ||
        !Detector::browserName(raised->identity.bundleIdentifier)) {
        return;
    }
    const auto source = env_.observationSourcePid ? env_.observationSourcePid() : std::nullopt;
    if (!source || *source != *raised->identity.pid) return;
    const auto guarded = Detector::hostOf(*raised->identity.host);
    if (!guarded || GuardedTab::onHost(hostNow, *guarded)) return;
    endDoorOffItsPage("the browser shows another page", now());
}

void AttentionLadder::frontmostChanged(std::optional<std::int32_t> pid, Date now) {
    // The door's own panel coming up leaves the page where it was; any other window of this app
    // (Home) in front is the person going elsewhere.
    if (pid && env_.workspace && *pid == env_.workspace->ownProcessID()) {
        const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
        if (choice && choice->surface == InterventionPresentationSurface::door) return;
    }
    auto& left = env_.memory.leftInPlace;
    for (auto it = left.begin(); it != left.end();) {
        const auto& leftPid = it->second.identity.pid;
        if (!pid || !leftPid || *leftPid != *pid) {
            it = left.erase(it);
        } else {
            ++it;
        }
    }
    static_cast<void>(now);
}

}  // namespace lumivex
