#include "lumivex/engine/core/ConfidencePolicy.h"
#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/core/SamplingTick.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex {

namespace {

using LifecycleKind = ObservationLifecycle::Kind;

bool holdsSnapshot(LifecycleKind kind) {
    return kind == LifecycleKind::prepared || kind == LifecycleKind::observing ||
           kind == LifecycleKind::paused;
}

}  // namespace

bool Engine::ambientArmed() const {
    if (published_.state.get() == AppState::paused) return false;
    return !intent_.ambientCategories().empty() || !intent_.ambientRules().empty();
}

bool Engine::samplingPermitted() const {
    return published_.state.get() == AppState::watching || ambientArmed();
}

CapabilitySnapshot Engine::currentSnapshot() const {
    const auto* snapshot = observationLifecycle_.snapshot();
    return snapshot ? *snapshot : CapabilitySnapshot{};
}

CapabilitySnapshot Engine::firstSnapshot() const {
    CapabilitySnapshot snapshot;
    snapshot.states.insert_or_assign(CapabilityID::accessibilityObservation,
                                     accessibility_.isProcessTrusted()
                                         ? CapabilityAvailability::ready()
                                         : CapabilityAvailability::needsConsent());
    if (published_.classifierOK.get()) {
        snapshot.states.insert_or_assign(CapabilityID::nativeClassifier,
                                         CapabilityAvailability::ready());
    } else {
        std::optional<std::string> reason = failureReason(*classifier_);
        if (!reason) {
            reason = localizer_.text("Unavailable",
                                     "Capability reason: the classifier gave no failure text.");
        }
        snapshot.states.insert_or_assign(CapabilityID::nativeClassifier,
                                         CapabilityAvailability::failed(*reason));
    }
    return snapshot;
}

void Engine::chooseConfidenceFloor() {
    const double floor = ConfidencePolicy::floorFor(*classifier_);
    if (published_.confidenceFloor.get() != floor) setConfidenceFloor(floor);
}

void Engine::start() {
    if (holdsSnapshot(observationLifecycle_.kind())) return;
    classifier_->start();
    published_.classifierOK.setIfChanged(classifier_->accurateReady() ||
                                         classifier_->nativeReady());
    const auto& storage = store_.persistenceWarning().get();
    published_.health.setIfChanged(storage ? storage : desktopHealth_);
    chooseConfidenceFloor();
    auto snapshot = firstSnapshot();
    observationLifecycle_ = ObservationLifecycle::prepared(snapshot);
    published_.activeCapabilities.setIfChanged(std::move(snapshot));
    published_.state.setIfChanged(AppState::idle);
    if (!powerObserversInstalled_) {
        powerObserversInstalled_ = true;
        installPowerObservers();
    }
    restartTimer();
}

void Engine::beginObservation(const std::optional<CapabilitySnapshot>& capabilities) {
    const auto& lifecycle = observationLifecycle_;
    if (lifecycle.kind() != LifecycleKind::prepared) return;
    auto snapshot = capabilities ? *capabilities : *lifecycle.snapshot();
    observationLifecycle_ = ObservationLifecycle::observing(snapshot);
    published_.activeCapabilities.setIfChanged(std::move(snapshot));
    handleIntervention(InterventionAction::observationGenerationChanged(advanceGeneration()));
    published_.state.setIfChanged(AppState::watching);
    published_.pausedUntil.setIfChanged(std::nullopt);
}

void Engine::stop(GuardEndCause cause) {
    cancelTimers();
    classifier_->stop();
    advanceGeneration();
    const bool hadSnapshot = holdsSnapshot(observationLifecycle_.kind());
    auto snapshot = currentSnapshot();
    observationLifecycle_ = ObservationLifecycle::stopped();
    handleIntervention(InterventionAction::endGuard(clock_(), cause));
    published_.state.setIfChanged(AppState::idle);
    stateBeforePause_.reset();
    lifecycleBeforePause_.reset();
    focus_->clearFocusCycle();
    focusCyclePausedAt_.reset();
    suspendAttentionRuns();
    if (ambientArmed()) {
        // Always on goes on guarding after the Focus: keep observation prepared with the
        // sources as they stand, so its reads still see which of them are ready.
        classifier_->start();
        if (hadSnapshot) {
            observationLifecycle_ = ObservationLifecycle::prepared(snapshot);
            published_.activeCapabilities.setIfChanged(std::move(snapshot));
        }
        restartTimer();
    }
}

void Engine::pause(std::optional<TimeInterval> duration) {
    handleIntervention(InterventionAction::observationPaused(clock_()));
    suspendAttentionRuns();
    auto snapshot = currentSnapshot();
    advanceGeneration();
    std::optional<Date> end;
    if (duration) end = wallNow() + *duration;
    if (published_.state.get() != AppState::paused) {
        stateBeforePause_ = published_.state.get();
        lifecycleBeforePause_ = observationLifecycle_.kind();
    }
    observationLifecycle_ = ObservationLifecycle::paused(snapshot, end);
    published_.activeCapabilities.setIfChanged(std::move(snapshot));
    published_.state.setIfChanged(AppState::paused);
    if (published_.focusCycle.get()) focusCyclePausedAt_ = clock_();
    published_.pausedUntil.setIfChanged(end);
    if (end) {
        pauseEnd_ = loop_.postAt(*end, lifetime_.guard([this] {
            const auto& until = published_.pausedUntil.get();
            if (published_.state.get() == AppState::paused && until && *until <= wallNow()) {
                resume();
            }
        }));
    }
}

void Engine::resume() {
    const auto& lifecycle = observationLifecycle_;
    if (lifecycle.kind() != LifecycleKind::paused) return;
    auto snapshot = *lifecycle.snapshot();
    const AppState returnTo = stateBeforePause_.value_or(AppState::watching);
    const auto lifecycleBefore = lifecycleBeforePause_;
    stateBeforePause_.reset();
    lifecycleBeforePause_.reset();

    if (focusCyclePausedAt_ && published_.focusCycle.get()) {
        const TimeInterval paused = clock_() - *focusCyclePausedAt_;
        if (paused > 0) focus_->shiftFocusCycle(paused);
    }
    focusCyclePausedAt_.reset();

    if (returnTo == AppState::watching) {
        observationLifecycle_ = ObservationLifecycle::prepared(snapshot);
        beginObservation(snapshot);
    } else {
        // A pause taken while no Focus ran ends where it began.
        if (!lifecycleBefore || holdsSnapshot(*lifecycleBefore)) {
            observationLifecycle_ = ObservationLifecycle::prepared(snapshot);
            published_.activeCapabilities.setIfChanged(std::move(snapshot));
        } else if (*lifecycleBefore == LifecycleKind::stopped) {
            observationLifecycle_ = ObservationLifecycle::stopped();
        } else {
            observationLifecycle_ = ObservationLifecycle::unprepared();
        }
        published_.state.setIfChanged(AppState::idle);
        published_.pausedUntil.setIfChanged(std::nullopt);
    }
    // A lock or display sleep during the pause cancelled the timer and nothing restarted it.
    ensureTimer();
}

void Engine::updateCapabilities(const CapabilitySnapshot& snapshot) {
    const auto& lifecycle = observationLifecycle_;
    if (holdsSnapshot(lifecycle.kind())) {
        const bool changed = *lifecycle.snapshot() != snapshot;
        switch (lifecycle.kind()) {
            case LifecycleKind::prepared:
                observationLifecycle_ = ObservationLifecycle::prepared(snapshot);
                break;
            case LifecycleKind::observing:
                observationLifecycle_ = ObservationLifecycle::observing(snapshot);
                break;
            default:
                observationLifecycle_ = ObservationLifecycle::paused(snapshot, lifecycle.until());
                break;
        }
        if (changed) {
            handleIntervention(
                InterventionAction::observationGenerationChanged(advanceGeneration()));
        }
    }
    published_.activeCapabilities.setIfChanged(snapshot);
}

void Engine::handleFrontmostApplicationChange(std::optional<std::int32_t> processIdentifier,
                                              Date at) {
    if (observation_.sourcePid && processIdentifier &&
        *observation_.sourcePid == *processIdentifier) {
        return;
    }
    ladder_->frontmostChanged(processIdentifier, at);
    handleIntervention(InterventionAction::observationGenerationChanged(advanceGeneration()));
    observation_.screenReadInFlightUntil.reset();
    const auto& session = dispatcher_->policy().intentionalUseSession;
    if (session && at >= session->expiresAt) {
        handleIntervention(InterventionAction::timeAdvanced(at));
    }
}

void Engine::handleObservedApplicationTermination(
    const std::optional<std::string>& bundleIdentifier) {
    if (!bundleIdentifier) return;
    if (!published_.interventionPhase.get().isChoosing()) return;
    const auto& interrupted = dispatcher_->interruptionApplication();
    if (!interrupted || interrupted->identity.bundleIdentifier != bundleIdentifier) return;
    handleIntervention(
        InterventionAction::interruptionApplicationUnavailable("its application quit"));
}

void Engine::recordQuitDialogOutcome(std::string_view answer) {
    if (answer == "confirmed") {
        recordEngineEvent(BetaEventKind::quitConfirmed, BetaEventSource::userAction,
                          BetaEventOutcome::ended);
    } else if (answer == "paused") {
        recordEngineEvent(BetaEventKind::quitPaused, BetaEventSource::userAction,
                          BetaEventOutcome::presented);
    } else {
        recordEngineEvent(BetaEventKind::quitCancelled, BetaEventSource::userAction,
                          BetaEventOutcome::presented);
    }
}

}  // namespace lumivex
