#include "lumivex/engine/intake/SamplingTickRoutine.h"

#include "lumivex/engine/policy/TargetScopes.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Category.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/observation/DomainTables.h"

namespace lumivex {

SamplingTickRoutine::SamplingTickRoutine(IntakeEnvironment intake, TickEnvironment tick)
    : tick_(std::move(tick)), intake_(std::make_unique<ObservationIntake>(std::move(intake))) {}

void SamplingTickRoutine::tick() {
    const auto& e = env();
    syncAccessibilityTrust();
    tick_.noteTickCadence(e.wallNow());
    if (tick_.syncSamplingActivity()) {
        tick_.store.recordGuardArmedDayIfNeeded(tick_.store.historyGeneration());
    }
    if (e.published.state.get() == AppState::watching && tick_.advanceFocusCycleIfNeeded) {
        tick_.advanceFocusCycleIfNeeded(e.clock());
    }
    recordDueAmbientOffs();

    if (!e.samplingPermitted()) {
        e.forgetDoorEvidence();
        return;
    }
    tick_.advanceAmbientLadder(e.wallNow());

    auto& inFlightUntil = e.observation.screenReadInFlightUntil;
    if (inFlightUntil) {
        if (e.wallNow() < *inFlightUntil) return;
        inFlightUntil.reset();
    }

    const auto front = e.workspace.frontmostApplication();
    // Read in place from the front application, not copied.
    static const std::string unnamed = "?";
    const std::string& name = front && front->localizedName ? *front->localizedName : unnamed;
    static const std::optional<std::string> noBundleIdentifier;
    const std::optional<std::string>& bundleIdentifier =
        front ? front->bundleIdentifier : noBundleIdentifier;
    const std::optional<Uuid> ruleID =
        bundleIdentifier ? e.intent.activeMode().rules.matchingAppRuleID(bundleIdentifier)
                         : std::nullopt;
    // The app's own windows are never judged, also when its name and desktop entry could not be
    // read for the moment (a loaded machine): its process is known.
    const bool ownFront = front && front->pid != 0 && front->pid == e.workspace.ownProcessID();
    const auto route = ownFront ? FrontmostApplicationRoute::ignore
                                : frontmostRouting::route(bundleIdentifier, name, ruleID);
    const Date now = e.wallNow();

    if (route == FrontmostApplicationRoute::ignore) {
        ignoreFrontmost(bundleIdentifier, name);
        return;
    }
    if (e.outputs.screenLocked.get()) e.outputs.screenLocked.set(false);
    if (route == FrontmostApplicationRoute::exactApp && bundleIdentifier && ruleID) {
        observeExactApp(front, name, *bundleIdentifier, *ruleID);
        return;
    }
    observeFrontmost(front, name, bundleIdentifier, now);
}

void SamplingTickRoutine::syncAccessibilityTrust() {
    const auto& e = env();
    const bool trusted = e.accessibility.isProcessTrusted();
    const auto& snapshot = e.published.activeCapabilities.get();
    const auto* state = snapshot.availability(CapabilityID::accessibilityObservation);
    using Kind = CapabilityAvailability::Kind;
    if (state && ((state->kind() == Kind::ready && trusted) ||
                  (state->kind() == Kind::needsConsent && !trusted))) {
        return;
    }
    CapabilitySnapshot changed = snapshot;
    changed.states.insert_or_assign(
        CapabilityID::accessibilityObservation,
        trusted ? CapabilityAvailability::ready() : CapabilityAvailability::needsConsent());
    e.updateCapabilities(changed);
}

void SamplingTickRoutine::recordDueAmbientOffs() {
    const auto& e = env();
    for (const auto& category : e.intent.applyDueAmbientOffs(e.clock())) {
        const InterventionTarget target(category, category, std::nullopt);
        tick_.store.record({.kind = BetaEventKind::ambientDisarmApplied,
                            .scope = EventScope::category(categoryIDFor(target)),
                            .source = BetaEventSource::system,
                            .outcome = BetaEventOutcome::ended});
    }
}

void SamplingTickRoutine::ignoreFrontmost(const std::optional<std::string>& bundleIdentifier,
                                          const std::string& name) {
    const auto& e = env();
    const bool locked = frontmostRouting::isLockScreen(bundleIdentifier, name);
    e.outputs.screenLocked.setIfChanged(locked);
    intake_->recordUnobservableTarget(e.wallNow());
}

void SamplingTickRoutine::observeExactApp(const std::optional<RunningApplication>& front,
                                          const std::string& name,
                                          const std::string& bundleIdentifier, const Uuid& ruleID) {
    const auto& e = env();
    auto& shared = e.observation;
    e.outputs.verdict.lastApp.setIfChanged(name);
    const std::optional<std::int32_t> pid =
        front ? std::optional<std::int32_t>(front->pid) : std::nullopt;
    const auto generation = intake_->stampRead(pid);
    const Date capturedAt = e.wallNow();
    if (!shared.generation.isCurrent(generation)) return;
    if (shared.sourcePid) {
        const auto frontPid = e.frontmostProcessID();
        if (!frontPid || *frontPid != *shared.sourcePid) {
            e.handleFrontmostApplicationChange(e.frontmostProcessID(), e.clock());
            return;
        }
    }
    e.forgetDoorEvidence();
    shared.screenReadInFlightUntil.reset();

    const std::string blockedApp(kBlockedAppLabel);
    tick_.ambientCheck(
        {.label = blockedApp,
         .conf = 1.0,
         .confirmed = true,
         .source = VerdictSource::rule,
         .domain = {},
         .bundleIdentifier = bundleIdentifier,
         .sample = TargetIdentity{std::nullopt, bundleIdentifier, name, std::nullopt},
         .capturedAt = capturedAt,
         .receivedAt = capturedAt});

    if (e.published.state.get() != AppState::watching) return;
    e.outputs.verdict.publish(blockedApp, 1.0, std::string(verdictSourceName(VerdictSource::rule)),
                              name);

    const auto verdict = e.intent.judge(blockedApp, "", bundleIdentifier);
    const InterventionTarget focusTarget =
        verdict.interrupts() ? InterventionTarget(ruleID.lowercased(), blockedApp, ruleID)
                             : InterventionTarget(blockedApp, blockedApp, std::nullopt);
    const auto& live = e.policy.outcomeTracker.live();
    const InterventionTarget observed = live ? live->target : focusTarget;

    TargetPresence presence = TargetPresence::unknown;
    if (!observed.ruleID) {
        presence = observed.rawValue == focusTarget.rawValue ? TargetPresence::present
                                                             : TargetPresence::absent;
    } else {
        const auto kind = e.intent.targetRuleKind(*observed.ruleID);
        if (kind == TargetRuleKind::domain) return;  // an application has no host to match
        if (kind == TargetRuleKind::app) {
            const bool matches =
                e.intent.ambientRules().appRuleMatches(*observed.ruleID, bundleIdentifier) ||
                e.intent.activeMode().rules.appRuleMatches(*observed.ruleID, bundleIdentifier);
            presence = matches ? TargetPresence::present : TargetPresence::absent;
        }
    }
    e.handleIntervention(InterventionAction::observation(
        CoarseTargetObservation{generation, observed, presence, capturedAt}, capturedAt));
}

void SamplingTickRoutine::observeFrontmost(const std::optional<RunningApplication>& front,
                                           const std::string& name,
                                           const std::optional<std::string>& bundleIdentifier,
                                           Date now) {
    const auto& e = env();
    const auto browser = Detector::browserName(bundleIdentifier, *e.detector.tables);
    e.outputs.verdict.lastApp.setIfChanged(browser ? *browser : name);

    const std::uint64_t next = e.observation.generation.current + 1;
    auto observation = intake_->trackedExactAppAbsenceObservation(bundleIdentifier, next, now);
    if (!observation && !browser) {
        const auto& live = e.policy.outcomeTracker.live();
        if (live && live->target.ruleID &&
            e.intent.targetRuleKind(*live->target.ruleID) == TargetRuleKind::domain) {
            // An application that is no browser cannot show the site.
            observation = CoarseTargetObservation{next, live->target, TargetPresence::absent, now};
        }
    }
    bool sent = false;
    if (observation) {
        const auto generation =
            intake_->stampRead(front ? std::optional<std::int32_t>(front->pid) : std::nullopt);
        if (observation->generation != generation) return;
        e.handleIntervention(InterventionAction::observation(*observation, now));
        sent = true;
    }

    // An application that declares its category (a game) is that category whatever its
    // window's text says: the road without Accessibility records the declared one.
    if (front && !browser && e.accessibility.isProcessTrusted() &&
        !Detector::appCategory(e.workspace, *front, *e.detector.tables)) {
        intake_->readFrontmostAccessibility(*front, name, bundleIdentifier, now, sent);
        return;
    }
    intake_->tickWithoutAccessibility(front, browser, name, bundleIdentifier, now, sent);
}

}  // namespace lumivex
