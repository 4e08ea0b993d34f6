#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

#include "lumivex/engine/ladder/CategoryTables.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/GuardArming.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/CapabilitySnapshotBuilder.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/present/shell/FocusControl.h"

namespace lumivex {

namespace {

constexpr std::string_view kSiteListCategories[] = {"Adult", "Gambling"};

Date startOf(const CommitmentCommand& command) {
    const auto& context = command.startObservation.value;
    if (const auto* committed = std::get_if<WorkGuardContext::Committed>(&context)) {
        return committed->commitment.startedAt;
    }
    return std::get<WorkGuardContext::WithoutCommitment>(context).startedAt;
}

}  // namespace

FocusControl::FocusControl(Environment environment) : env_(std::move(environment)) {
    stateWatch_ =
        published().state.subscribeDidChange(lifetime_.guard([this](const AppState& state) {
            noteStateForPauseShift(state);
            // "Your Focus came back on" speaks of a Focus that runs: once it has ended, the
            // notice goes with it.
            if (state == AppState::idle && resumeNoticeShown_) {
                resumeNoticeShown_ = false;
                autoArmNotice_.set(std::nullopt);
            }
        }));
}

FocusControl::~FocusControl() {
    stateWatch_.reset();
}

bool FocusControl::guardWasRunning() const {
    return AppSettings::guardWasRunning.read(env_.store.preferences());
}

void FocusControl::pauseFocus() {
    if (published().state.get() == AppState::watching) engine().pause(kPause);
}

void FocusControl::noteStateForPauseShift(AppState state) {
    if (state == AppState::paused) {
        if (!pausedAt_) pausedAt_ = env_.loop.now();
        return;
    }
    const auto pausedAt = std::exchange(pausedAt_, std::nullopt);
    // A pause of a running Focus moves its planned end by the time paused, as it moves the
    // blocks.
    if (state == AppState::watching && pausedAt) {
        const TimeInterval paused = env_.loop.now() - *pausedAt;
        if (paused > 0) rescheduleGuardEnd(paused);
    }
}

void FocusControl::holdGuardEndAtBoundary(const std::optional<FocusCycleState>& was,
                                          const std::optional<FocusCycleState>& now) {
    if (!now || !now->kind.isBoundary()) return;
    if (was && was->kind.isBoundary()) return;
    env_.guardLifecycle().holdEnd();
    if (!was) return;  // a Focus resumed at its edge is held silently
    if (AppSettings::boundarySound.read(env_.store.preferences())) {
        env_.sound.play(kBoundarySound);
    }
}

bool FocusControl::guarded(std::string_view category) const {
    if (env_.intent.ambientCategories().contains(category)) return true;
    // A selected id that names no mode leaves only Always on.
    const GuardMode* mode = env_.intent.mode(env_.intent.activeModeID());
    if (!mode) return false;
    const auto it = mode->policies.find(category);
    return it != mode->policies.end() && it->second == CategoryPolicy::interrupt;
}

// Exact rules guard a running Focus from two places: the Focus's own and Always on's.
bool FocusControl::hasExactSiteRule() const {
    return !env_.intent.activeMode().rules.domainRules().empty() ||
           !env_.intent.ambientRules().domainRules().empty();
}

bool FocusControl::hasExactAppRule() const {
    return !env_.intent.activeMode().rules.apps().empty() ||
           !env_.intent.ambientRules().apps().empty();
}

bool FocusControl::hasEffectiveTargets() const {
    if (hasExactSiteRule() || hasExactAppRule()) return true;
    for (const auto& category : allCategories(env_.localizer)) {
        if (guarded(category.id)) return true;
    }
    return false;
}

bool FocusControl::deterministicCategoryEnabled() const {
    return std::any_of(std::begin(kSiteListCategories), std::end(kSiteListCategories),
                       [this](std::string_view c) { return guarded(c); });
}

bool FocusControl::classifierCategoryEnabled() const {
    for (const auto& category : allCategories(env_.localizer)) {
        if (category.id != "Gambling" && guarded(category.id)) return true;
    }
    return false;
}

std::optional<std::string> FocusControl::startBlockedReason() const {
    if (!env_.didOnboard() || hasEffectiveTargets()) return std::nullopt;
    return env_.localizer.text(
        "Nothing is selected to catch yet \xE2\x80\x94 pick a category or add an exact app or site "
        "in Rules.",
        "Why a Focus cannot start: nothing is chosen.");
}

CapabilitySnapshot FocusControl::capabilitySnapshot() {
    const auto& p = published();
    // The classifier's own reason, never the engine's health line, which carries storage
    // warnings that say nothing about the classifier.
    ClassifierHealth health{p.classifierOK.get(),
                            failureReason(engine().classifier()).value_or("")};
    return buildCapabilitySnapshot(env_.permissions(), env_.accessibility.isProcessTrusted(),
                                   health, env_.localizer);
}

bool FocusControl::observable(const CapabilitySnapshot& snapshot) const {
    const auto ready = [&snapshot](CapabilityID id) {
        const auto* availability = snapshot.availability(id);
        return availability && availability->kind() == CapabilityAvailability::Kind::ready;
    };
    if (hasExactAppRule()) return true;
    const bool address = snapshot.addressReady();
    if (hasExactSiteRule()) {
        if (address) return true;
    } else if (deterministicCategoryEnabled() && address) {
        return true;
    }
    return classifierCategoryEnabled() && (address || ready(CapabilityID::screenObservation)) &&
           ready(CapabilityID::nativeClassifier);
}

void FocusControl::refuse(const std::string& text, bool silent) {
    if (silent) {
        resumeNoticeShown_ = false;
        autoArmNotice_.set(text);
    } else {
        startError_.set(text);
    }
}

void FocusControl::startGuard(const CommitmentCommand& command, bool silent) {
    startGuard(command, silent, std::nullopt);
}

void FocusControl::startGuard(const CommitmentCommand& command, bool silent,
                              const std::optional<CarriedFocus>& carried) {
    if (!env_.didOnboard()) return;
    const std::uint64_t generation = ++startAttemptGeneration_;
    if (!hasEffectiveTargets()) {
        refuse(env_.localizer.text("Your Focus was not started because it has no selected target. "
                                   "Choose a smart category, or add an optional exact app or site.",
                                   "Why a Focus did not start: nothing is chosen."),
               silent);
        return;
    }
    // Screen capture is checked again; its answer finishes the start.
    env_.permissions().retry(PermissionCapability::screenRecording(),
                             lifetime_.guard([this, command, silent, generation, carried] {
                                 finishStart(command, silent, generation, carried);
                             }));
}

void FocusControl::finishStart(const CommitmentCommand& command, bool silent,
                               std::uint64_t generation,
                               const std::optional<CarriedFocus>& carried) {
    if (generation != startAttemptGeneration_) return;
    engine().start();
    const auto snapshot = capabilitySnapshot();
    if (!observable(snapshot)) {
        unwindUnstartedFocus(command);
        refuse(env_.localizer.text(
                   "No selected target is observable. Allow Accessibility, allow screen capture "
                   "for smart categories, or add an exact app.",
                   "Why a Focus did not start: none of the chosen targets can be observed with "
                   "the access granted."),
               silent);
        return;
    }
    if (generation != startAttemptGeneration_) return;
    engine().beginObservation(snapshot);
    auto& cycle = env_.assembly.focusCycle();
    cycle.beginFocusCycle(env_.intent.activeMode().structure, startOf(command));
    if (carried) {
        // Time went on while the display was away as it goes for a running Focus: a pause moves
        // the cycle by the time paused, and once it is over a block or rest that ran out leads
        // to its edge.
        const Date now = env_.loop.now();
        if (carried->pausedAt && carried->pausedUntil) {
            cycle.shiftFocusCycle(std::min(now, *carried->pausedUntil) - *carried->pausedAt);
        }
        if (!carried->pausedUntil || *carried->pausedUntil <= now) {
            cycle.advanceFocusCycleIfNeeded(now);
        }
    }
    env_.guardLifecycle().scheduleEnd(
        command, lifetime_.guard([this] { endGuard(GuardEndCause::plannedEnd); }));
    if (const auto& current = published().focusCycle.get(); current && current->kind.isBoundary()) {
        env_.guardLifecycle().holdEnd();
    }
    // A carried Focus goes on: its start is in the history already.
    if (carried) {
        finishCarried(*carried);
    } else {
        recordGuardStart(command);
    }
    AppSettings::guardWasRunning.write(env_.store.preferences(), true);
}

void FocusControl::finishCarried(const CarriedFocus& carried) {
    const Date now = env_.loop.now();
    if (carried.pausedAt && carried.pausedUntil && *carried.pausedUntil > now) {
        engine().pause(*carried.pausedUntil - now);
        // When it ends, the planned end moves by the whole pause, as it would have.
        pausedAt_ = carried.pausedAt;
    }
    // Its planned end came while the display was away (and no edge held it): it ends now, with
    // its end in the history, and Home says so.
    const auto& lifecycle = env_.guardLifecycle();
    if (const auto end = lifecycle.endsAt().get(); end && *end <= now && !lifecycle.held()) {
        resumeNoticeShown_ = false;
        autoArmNotice_.set(env_.localizer.text(
            "Your Focus ended while the display was away.",
            "Home notice after the display came back: the Focus reached its planned end while "
            "the screen was gone."));
    }
}

void FocusControl::unwindUnstartedFocus(const CommitmentCommand& command) {
    const auto* committed =
        std::get_if<WorkGuardContext::Committed>(&command.startObservation.value);
    if (!committed) return;
    const auto& current = env_.policy.current();
    if (current && *current == committed->commitment) env_.policy.endCurrent();
}

void FocusControl::recordGuardStart(const CommitmentCommand& command) {
    const auto& context = command.startObservation.value;
    if (const auto* committed = std::get_if<WorkGuardContext::Committed>(&context)) {
        engine().recordEngineEvent(BetaEventKind::workGuardStarted,
                                   committed->source == CommitmentSource::reused
                                       ? BetaEventSource::reusedCommitment
                                       : BetaEventSource::newCommitment,
                                   BetaEventOutcome::presented);
        return;
    }
    engine().recordEngineEvent(BetaEventKind::workGuardStartedWithoutCommitment,
                               BetaEventSource::withoutCommitment, BetaEventOutcome::presented);
}

void FocusControl::quickStartFocus() {
    if (!hasEffectiveTargets()) {
        env_.activateMainWindow();
        return;
    }
    const auto end = GuardArming::deadline(env_.intent.activeMode().structure, env_.loop.now());
    startGuard(env_.policy.startWithoutCommitment(end), false);
}

void FocusControl::endGuard(GuardEndCause cause) {
    env_.assembly.focusCycle().answerBoundary(FocusBoundaryChoice::endFocus());
    ++startAttemptGeneration_;
    env_.guardLifecycle().cancel();
    env_.policy.endCurrent();
    engine().stop(cause);
    AppSettings::guardWasRunning.write(env_.store.preferences(), false);
}

void FocusControl::rulesChanged() {
    ++startAttemptGeneration_;
    if (published().state.get() != AppState::idle) endGuard();
}

void FocusControl::skipRest() {
    const auto& cycle = published().focusCycle.get();
    if (!cycle || !cycle->kind.isRest()) return;
    const TimeInterval d = env_.loop.now() - *cycle->kind.endsAt();
    env_.assembly.focusCycle().skipRest();
    rescheduleGuardEnd(d);
}

void FocusControl::restNow() {
    const auto& cycle = published().focusCycle.get();
    if (!cycle || !cycle->kind.isWork()) return;
    const TimeInterval d = env_.loop.now() - *cycle->kind.endsAt();
    env_.assembly.focusCycle().restNow();
    rescheduleGuardEnd(d);
}

void FocusControl::extendFocus() {
    const auto& cycle = published().focusCycle.get();
    if (!cycle || !cycle->kind.isWork()) return;
    env_.assembly.focusCycle().extendCurrentWorkInterval(kExtendSeconds);
    rescheduleGuardEnd(kExtendSeconds);
}

void FocusControl::setBoundaryDraft(std::map<FocusBoundaryOffer::Kind, std::int64_t> draft) {
    env_.assembly.focusCycle().setBoundaryDraft(std::move(draft));
}

void FocusControl::answerBoundary(const FocusBoundaryOffer& offer) {
    if (!published().focusCycle.get()) return;
    std::int64_t minutes = 0;
    if (offer.planMinutes) {
        const auto& draft = published().boundaryDraft.get();
        const auto typed = draft.find(offer.kind);
        minutes = typed != draft.end() ? typed->second : *offer.planMinutes;
    }
    FocusBoundaryChoice choice = FocusBoundaryChoice::moreRest();
    if (offer.kind == FocusBoundaryOffer::Kind::rest) choice = FocusBoundaryChoice::rest(minutes);
    if (offer.kind == FocusBoundaryOffer::Kind::nextBlock) {
        choice = FocusBoundaryChoice::nextBlock(minutes);
    }
    if (const auto moved = env_.assembly.focusCycle().answerBoundary(choice)) {
        rescheduleGuardEnd(*moved);
    }
}

void FocusControl::rescheduleGuardEnd(TimeInterval by) {
    auto& lifecycle = env_.guardLifecycle();
    const auto end = lifecycle.endsAt().get();
    if (!end) return;
    lifecycle.rescheduleEnd(*end + by);
    // The stored commitment carries the moved end, so a relaunch resumes with it.
    if (const auto& current = env_.policy.current(); current && current->endsAt) {
        env_.policy.moveCurrentEnd(*end + by);
    }
}

FocusControl::Resumable FocusControl::resumable() const {
    if (!guardWasRunning() || !hasEffectiveTargets()) return Resumable::none;
    if (env_.assembly.focusCycle().persistedWaitingFocus()) return Resumable::waiting;
    const auto& current = env_.policy.current();
    if (!current || !current->endsAt || *current->endsAt <= env_.loop.now()) {
        return Resumable::none;
    }
    return Resumable::committed;
}

bool FocusControl::resumesAtNextStart() const {
    return resumable() != Resumable::none;
}

std::optional<CarriedFocus> FocusControl::carriedFocus() const {
    const AppState state = published().state.get();
    // Handed to this start and not taken on yet (the display went again at once): handed on.
    if (state == AppState::idle && carried_) return carried_;
    if (state == AppState::idle || !guardWasRunning()) return std::nullopt;
    const WorkGuardLifecycle& lifecycle = env_.guardLifecycle();
    const auto& started = lifecycle.startedAt().get();
    if (!started) return std::nullopt;
    CarriedFocus focus;
    focus.startedAt = *started;
    focus.endsAt = lifecycle.endsAt().get();
    const auto& current = env_.policy.current();
    focus.typedTask = current && current->startedAt == *started;
    // The person's pause, which has an end; a pause for the system's sleep ends with the sleep.
    const auto& until = published().pausedUntil.get();
    if (state == AppState::paused && pausedAt_ && until) {
        focus.pausedAt = pausedAt_;
        focus.pausedUntil = until;
    }
    return focus;
}

bool FocusControl::resumeCarried(const CarriedFocus& carried) {
    std::optional<Date> end = carried.endsAt;
    // A pause that ran out while the display was away moved the planned end when it ended.
    if (end && carried.pausedAt && carried.pausedUntil && *carried.pausedUntil <= env_.loop.now()) {
        end = *end + (*carried.pausedUntil - *carried.pausedAt);
    }
    const auto& current = env_.policy.current();
    if (carried.typedTask && current && current->startedAt == carried.startedAt) {
        if (end) env_.policy.moveCurrentEnd(*end);
        startGuard({WorkGuardContext::committed(*current, CommitmentSource::reused)}, true,
                   carried);
        return true;
    }
    // A typed task whose planned end came while the display was away is among the recent ones
    // now: its Focus goes on without it, to the edge it waits at or to its end.
    const bool taskRanOut = !current && carried.endsAt && *carried.endsAt <= env_.loop.now();
    // Otherwise a typed task that is not the one stored is not the Focus carried.
    if (carried.typedTask && !taskRanOut) return false;
    startGuard({WorkGuardContext::withoutCommitment(carried.startedAt, end)}, true, carried);
    return true;
}

void FocusControl::autoArmGuard() {
    const auto carried = std::exchange(carried_, std::nullopt);
    if (published().state.get() != AppState::idle) return;
    if (!guardWasRunning()) return;
    if (carried && resumeCarried(*carried)) return;
    switch (resumable()) {
        case Resumable::none:
            AppSettings::guardWasRunning.write(env_.store.preferences(), false);
            return;
        case Resumable::waiting: {
            const auto waiting = env_.assembly.focusCycle().persistedWaitingFocus();
            resumeNoticeShown_ = true;
            autoArmNotice_.set(env_.localizer.text(
                "Your Focus came back on, still waiting for your answer.",
                "Home notice after relaunch: a Focus that was waiting at a block's edge "
                "resumed."));
            startGuard({WorkGuardContext::withoutCommitment(waiting->focusStartedAt,
                                                            waiting->guardEndsAt)},
                       true);
            return;
        }
        case Resumable::committed:
            break;
    }
    resumeNoticeShown_ = true;
    autoArmNotice_.set(
        env_.localizer.text("Your Focus came back on when Lumivex started again.",
                            "Home notice after Lumivex started again (relaunched, or restarted "
                            "when the display came back): the Focus that was running resumed."));
    startGuard({WorkGuardContext::committed(*env_.policy.current(), CommitmentSource::reused)},
               true);
}

void FocusControl::deleteFocusData() {
    ++startAttemptGeneration_;
    env_.policy.deleteAll();
    // The running Focus keeps its end timer: deleting the texts does not end it.
}

}  // namespace lumivex
