// Starting and ending a Focus, the block-edge operations and the resume after a relaunch.
#include <algorithm>
#include <memory>
#include <variant>

#include "lumivex/engine/ladder/CategoryTables.h"
#include "lumivex/model/GuardArming.h"
#include "lumivex/observation/CapabilitySnapshotBuilder.h"
#include "lumivex/present/shell/AppShell.h"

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

bool AppShell::guarded(std::string_view category) const {
    if (intent_->ambientCategories().contains(category)) return true;
    // A selected id that names no mode leaves only Always on.
    const GuardMode* mode = intent_->mode(intent_->activeModeID());
    if (!mode) return false;
    const auto it = mode->policies.find(category);
    return it != mode->policies.end() && it->second == CategoryPolicy::interrupt;
}

// Exact rules guard a running Focus from two places: the Focus's own and Always on's.
bool AppShell::hasExactSiteRule() const {
    return !intent_->activeMode().rules.domainRules().empty() ||
           !intent_->ambientRules().domainRules().empty();
}

bool AppShell::hasExactAppRule() const {
    return !intent_->activeMode().rules.apps().empty() || !intent_->ambientRules().apps().empty();
}

bool AppShell::hasEffectiveTargets() const {
    if (hasExactSiteRule() || hasExactAppRule()) return true;
    for (const auto& category : allCategories(env_.localizer)) {
        if (guarded(category.id)) return true;
    }
    return false;
}

bool AppShell::deterministicCategoryEnabled() const {
    return std::any_of(std::begin(kSiteListCategories), std::end(kSiteListCategories),
                       [this](std::string_view c) { return guarded(c); });
}

bool AppShell::classifierCategoryEnabled() const {
    for (const auto& category : allCategories(env_.localizer)) {
        if (category.id != "Gambling" && guarded(category.id)) return true;
    }
    return false;
}

std::optional<std::string> AppShell::startBlockedReason() const {
    if (!didOnboard() || hasEffectiveTargets()) return std::nullopt;
    return env_.localizer.text(
        "Nothing is selected to catch yet \xE2\x80\x94 pick a category or add an exact app or site "
        "in Rules.",
        "Why a Focus cannot start: nothing is chosen.");
}

CapabilitySnapshot AppShell::capabilitySnapshot() {
    const auto& p = published();
    // The classifier's own reason, never the engine's health line, which carries storage
    // warnings that say nothing about the classifier.
    ClassifierHealth health{p.classifierOK.get(),
                            failureReason(engine().classifier()).value_or("")};
    return buildCapabilitySnapshot(permissions(), env_.desktop.accessibility->isProcessTrusted(),
                                   health, env_.localizer);
}

bool AppShell::observable(const CapabilitySnapshot& snapshot) const {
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

void AppShell::refuse(const std::string& text, bool silent) {
    if (silent) {
        resumeNoticeShown_ = false;
        autoArmNotice_.set(text);
    } else {
        startError_.set(text);
    }
}

void AppShell::startGuard(const CommitmentCommand& command, bool silent) {
    if (!didOnboard()) return;
    const std::uint64_t generation = ++startAttemptGeneration_;
    if (!hasEffectiveTargets()) {
        refuse(env_.localizer.text("Your Focus was not started because it has no selected target. "
                                   "Choose a smart category, or add an optional exact app or site.",
                                   "Why a Focus did not start: nothing is chosen."),
               silent);
        return;
    }
    // Three probes together; the last to answer finishes the start, whatever their order.
    auto remaining = std::make_shared<int>(3);
    auto done = lifetime_.guard([this, remaining, command, silent, generation] {
        if (--*remaining == 0) finishStart(command, silent, generation);
    });
    auto& coordinator = permissions();
    coordinator.retry(PermissionCapability::browserAutomation(PermissionBrowser::safari), done);
    coordinator.retry(PermissionCapability::browserAutomation(PermissionBrowser::chrome), done);
    coordinator.retry(PermissionCapability::screenRecording(), done);
}

void AppShell::finishStart(const CommitmentCommand& command, bool silent,
                           std::uint64_t generation) {
    if (generation != startAttemptGeneration_) return;
    engine().start();
    const auto snapshot = capabilitySnapshot();
    if (!observable(snapshot)) {
        unwindUnstartedFocus(command);
        refuse(env_.localizer.text(
                   "No selected target is observable. Allow Accessibility, allow Screen Recording "
                   "for smart categories, connect Safari or Chrome for exact sites, or add an "
                   "exact app.",
                   "Why a Focus did not start: none of the chosen targets can be observed with "
                   "the access granted."),
               silent);
        return;
    }
    if (generation != startAttemptGeneration_) return;
    engine().beginObservation(snapshot);
    assembly_->focusCycle().beginFocusCycle(intent_->activeMode().structure, startOf(command));
    guardLifecycle().scheduleEnd(command,
                                 lifetime_.guard([this] { endGuard(GuardEndCause::plannedEnd); }));
    if (const auto& cycle = published().focusCycle.get(); cycle && cycle->kind.isBoundary()) {
        guardLifecycle().holdEnd();
    }
    recordGuardStart(command);
    store_->preferences().setBool(Keys::guardWasRunning, true);
}

void AppShell::unwindUnstartedFocus(const CommitmentCommand& command) {
    const auto* committed =
        std::get_if<WorkGuardContext::Committed>(&command.startObservation.value);
    if (!committed) return;
    const auto& current = commitmentPolicy_->current();
    if (current && *current == committed->commitment) commitmentPolicy_->endCurrent();
}

void AppShell::recordGuardStart(const CommitmentCommand& command) {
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

void AppShell::quickStartFocus() {
    if (!hasEffectiveTargets()) {
        env_.platform.activateMainWindow();
        return;
    }
    const auto end = GuardArming::deadline(intent_->activeMode().structure, env_.loop.now());
    startGuard(commitmentPolicy_->startWithoutCommitment(end), false);
}

void AppShell::endGuard(GuardEndCause cause) {
    assembly_->focusCycle().answerBoundary(FocusBoundaryChoice::endFocus());
    ++startAttemptGeneration_;
    guardLifecycle().cancel();
    commitmentPolicy_->endCurrent();
    engine().stop(cause);
    store_->preferences().setBool(Keys::guardWasRunning, false);
}

void AppShell::rulesChanged() {
    ++startAttemptGeneration_;
    if (published().state.get() != AppState::idle) endGuard();
}

void AppShell::skipRest() {
    const auto& cycle = published().focusCycle.get();
    if (!cycle || !cycle->kind.isRest()) return;
    const TimeInterval d = env_.loop.now() - *cycle->kind.endsAt();
    assembly_->focusCycle().skipRest();
    rescheduleGuardEnd(d);
}

void AppShell::restNow() {
    const auto& cycle = published().focusCycle.get();
    if (!cycle || !cycle->kind.isWork()) return;
    const TimeInterval d = env_.loop.now() - *cycle->kind.endsAt();
    assembly_->focusCycle().restNow();
    rescheduleGuardEnd(d);
}

void AppShell::extendFocus() {
    const auto& cycle = published().focusCycle.get();
    if (!cycle || !cycle->kind.isWork()) return;
    assembly_->focusCycle().extendCurrentWorkInterval(kExtendSeconds);
    rescheduleGuardEnd(kExtendSeconds);
}

void AppShell::setBoundaryDraft(std::map<FocusBoundaryOffer::Kind, std::int64_t> draft) {
    assembly_->focusCycle().setBoundaryDraft(std::move(draft));
}

void AppShell::answerBoundary(const FocusBoundaryOffer& offer) {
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
    if (const auto moved = assembly_->focusCycle().answerBoundary(choice)) {
        rescheduleGuardEnd(*moved);
    }
}

void AppShell::rescheduleGuardEnd(TimeInterval by) {
    auto& lifecycle = guardLifecycle();
    const auto end = lifecycle.endsAt().get();
    if (!end) return;
    lifecycle.rescheduleEnd(*end + by);
    // The stored commitment carries the moved end, so a relaunch resumes with it.
    if (const auto& current = commitmentPolicy_->current(); current && current->endsAt) {
        commitmentPolicy_->moveCurrentEnd(*end + by);
    }
}

void AppShell::recordRehearsalOutcome(bool completed) {
    store_->record(
        {.kind = completed ? BetaEventKind::rehearsalCompleted : BetaEventKind::rehearsalSkipped,
         .scope = EventScope::product(),
         .source = BetaEventSource::rehearsal,
         .mode = InterventionMode::rehearsal,
         .outcome = completed ? BetaEventOutcome::completed : BetaEventOutcome::skipped});
}

void AppShell::autoArmGuard() {
    if (published().state.get() != AppState::idle) return;
    if (!guardWasRunning()) return;
    auto& defaults = store_->preferences();
    if (const auto waiting = assembly_->focusCycle().persistedWaitingFocus();
        waiting && hasEffectiveTargets()) {
        resumeNoticeShown_ = true;
        autoArmNotice_.set(env_.localizer.text(
            "Your Focus came back on, still waiting for your answer.",
            "Home notice after relaunch: a Focus that was waiting at a block's edge resumed."));
        startGuard(
            {WorkGuardContext::withoutCommitment(waiting->focusStartedAt, waiting->guardEndsAt)},
            true);
        return;
    }
    const auto current = commitmentPolicy_->current();
    if (!current || !current->endsAt || *current->endsAt <= env_.loop.now() ||
        !hasEffectiveTargets()) {
        defaults.setBool(Keys::guardWasRunning, false);
        return;
    }
    resumeNoticeShown_ = true;
    autoArmNotice_.set(
        env_.localizer.text("Your Focus came back on after the app quit.",
                            "Home notice after relaunch: the Focus that was running resumed."));
    startGuard({WorkGuardContext::committed(*current, CommitmentSource::reused)}, true);
}

void AppShell::deleteFocusData() {
    ++startAttemptGeneration_;
    commitmentPolicy_->deleteAll();
    // The running Focus keeps its end timer: deleting the texts does not end it.
}

}  // namespace lumivex
