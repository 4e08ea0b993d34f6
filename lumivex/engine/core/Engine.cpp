#include "lumivex/engine/core/Engine.h"

#include <cmath>
#include <stdexcept>

#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/EngineSettings.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/core/HealthMirror.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/core/SamplingTick.h"
#include "lumivex/engine/policy/TargetScopes.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex {

namespace {

std::function<Date()> engineClock(std::function<Date()> given, MainLoop& loop) {
    if (given) return given;
    return [&loop] { return loop.now(); };
}

std::function<std::optional<std::int32_t>()> frontmostFrom(
    std::function<std::optional<std::int32_t>()> given, Workspace& workspace) {
    if (given) return given;
    return [&workspace] { return workspace.frontmostProcessID(); };
}

template <class T>
std::unique_ptr<T> make(const Engine::Factory<T>& factory, EngineContext& context,
                        typename PartOutputsOf<T>::type outputs, const char* part) {
    auto made = factory ? factory(context, outputs) : nullptr;
    if (!made) throw std::invalid_argument(std::string("the engine needs its ") + part);
    return made;
}

}  // namespace

Engine::Engine(Environment environment)
    : store_(environment.store),
      intent_(environment.intent),
      clock_(engineClock(std::move(environment.clock), environment.loop)),
      loop_(environment.loop),
      workspace_(environment.workspace),
      accessibility_(environment.accessibility),
      processActivity_(environment.processActivity),
      diagnostics_(environment.diagnostics),
      localizer_(environment.localizer),
      classifier_(std::move(environment.classifier)),
      frontmostProcessID_(
          frontmostFrom(std::move(environment.frontmostProcessID), environment.workspace)),
      context_(new EngineContext{
          *this, published_, observation_, store_, intent_,
          *(classifier_ ? classifier_.get()
                        : throw std::invalid_argument("the engine needs a classifier")),
          loop_, workspace_, accessibility_, diagnostics_, localizer_, clock_, frontmostProcessID_,
          environment.intentionalUseScheduler ? std::move(environment.intentionalUseScheduler)
                                              : liveIntentionalUseScheduler(environment.loop)}) {
    // The settings.
    const auto settings = EngineSettings::read(store_.preferences());
    published_.interval.set(settings.interval);
    published_.confidenceFloor.set(settings.confidenceFloor);
    healthMirror_ = mirrorPersistenceWarning(store_, published_.health);

    // The detector's reads report through the diagnostics log.
    if (environment.detector) {
        environment.detector->observationLogSink = [&log = diagnostics_](const std::string& line) {
            log.append(line);
        };
    }

    auto& components = environment.components;
    auto& p = published_;
    const VerdictOutputs verdict{p.lastLabel, p.lastConfidence, p.lastSource, p.lastApp};
    dispatcher_ = make<InterventionDispatcher>(
        components.dispatcher, *context_,
        {p.interventionPhase, p.intentionalUseStatus, p.holdStatus, p.holds}, "dispatcher");
    dispatcher_->setManualSuppression(settings.manualSuppression);
    ladder_ = make<LadderHooks>(components.ladder, *context_, verdict, "ladder");
    focus_ = make<FocusCycleHooks>(components.focus, *context_, {p.focusCycle, p.boundaryDraft},
                                   "focus cycle");
    tick_ = make<SamplingTick>(components.tick, *context_, {p.screenLocked, verdict}, "tick");

    dispatcher_->restoreStoredRows(
        store_, [this](const Uuid& id) { return intent_.targetRuleKind(id); }, clock_());
    ladder_->restoreStoredRows(clock_());

    historyDeletionHook_ = store_.addDeletionHook(lifetime_.guard(
        [this](const std::set<StoredScopedState::Kind>& kinds) { historyDeleted(kinds); }));
}

const Signal<BetaEvent>& Engine::eventRecorded() const {
    return store_.eventRecorded();
}

UserDefaults& Engine::settings() const {
    return store_.preferences();
}

Engine::~Engine() {
    for (auto& timer : timers_) timer.cancel();
    pauseEnd_.cancel();
    if (samplingActivity_) processActivity_.end(*samplingActivity_);
}

// ---- Settings ----

void Engine::setInterval(double seconds) {
    const auto accepted = EngineSettings::acceptedInterval(seconds);
    if (!accepted) return;
    published_.interval.set(*accepted);
    settings().setDouble(EngineSettings::kIntervalKey, *accepted);
}

void Engine::setConfidenceFloor(double floor) {
    if (!std::isfinite(floor)) return;
    published_.confidenceFloor.set(floor);
    settings().setDouble(EngineSettings::kConfidenceFloorKey, floor);
}

void Engine::setManualSuppression(TimeInterval seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return;
    if (dispatcher_->policy().manualSuppression == seconds) return;
    dispatcher_->setManualSuppression(seconds);
    settings().setDouble(EngineSettings::kManualSuppressionKey, seconds);
}

TimeInterval Engine::manualSuppression() const {
    return dispatcher_->policy().manualSuppression;
}

std::optional<TargetIdentity> Engine::interruptionIdentity() const {
    const auto* identity = interruptionIdentityInPlace();
    if (!identity) return std::nullopt;
    return *identity;
}

const TargetIdentity* Engine::interruptionIdentityInPlace() const {
    const auto& evidence = dispatcher_->interruptionApplication();
    return evidence ? &evidence->identity : nullptr;
}

void Engine::setOnInterventionEffects(EffectsHandler handler) {
    dispatcher_->setOnInterventionEffects(std::move(handler));
}

void Engine::setDesktopHealth(std::optional<std::string> warning) {
    desktopHealth_ = std::move(warning);
    if (!store_.persistenceWarning().get()) published_.health.setIfChanged(desktopHealth_);
}

// ---- The history-deletion hook ----

void Engine::historyDeleted(const std::set<StoredScopedState::Kind>& kinds) {
    ladder_->historyDeleted(kinds);
    observation_.sourcePid.reset();
    dispatcher_->historyDeleted(kinds, advanceGeneration(), clock_());
}

// ---- Shared operations ----

std::vector<InterventionEffect> Engine::handleIntervention(const InterventionAction& action) {
    return dispatcher_->handleIntervention(action);
}

void Engine::forgetDoorEvidence() {
    ladder_->forgetDoorEvidence();
}

void Engine::suspendAttentionRuns() {
    ladder_->suspendAttentionRuns();
}

void Engine::record(const LadderVerdict& verdict) {
    verdictRecorded_.emit(verdict);
    ladder_->record(verdict);
}

std::string Engine::ambientCheck(const AmbientSample& sample) {
    ambientSampleChecked_.emit(sample);
    return ladder_->ambientCheck(sample);
}

void Engine::recordEngineEvent(BetaEventKind kind, BetaEventSource source,
                               std::optional<BetaEventOutcome> outcome) {
    store_.record(
        {.kind = kind, .scope = EventScope::product(), .source = source, .outcome = outcome});
}

void Engine::removeScopedState(StoredScopedState::Kind kind, const EventScope& scope) {
    for (const auto& row : store_.scopedStates(kind)) {
        if (row.scope == scope) {
            store_.removeScopedState(row.id);
            return;
        }
    }
}

std::optional<InterventionTarget> Engine::target(const EventScope& scope) const {
    return targetFrom(scope, [this](const Uuid& id) { return intent_.targetRuleKind(id); });
}

std::string Engine::targetForKeyScope(const EventScope& scope) const {
    if (scope.kind == EventScope::Kind::rule && scope.identifier) {
        if (const auto id = Uuid::parse(*scope.identifier)) {
            const bool app = intent_.targetRuleKind(*id) == TargetRuleKind::app;
            return (app ? "app:" : "site:") + id->lowercased();
        }
    }
    if (!scope.identifier) return {};
    if (scope.kind == EventScope::Kind::category) {
        if (const auto t = target(scope)) return t->presentationLabel;
    }
    return *scope.identifier;
}

CoarseCategoryID Engine::categoryID(const InterventionTarget& target) {
    return categoryIDFor(target);
}

std::uint64_t Engine::advanceGeneration() {
    return observation_.generation.advance();
}

}  // namespace lumivex
