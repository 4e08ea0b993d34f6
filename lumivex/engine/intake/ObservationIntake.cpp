#include "lumivex/engine/intake/ObservationIntake.h"

#include "lumivex/engine/core/ConfidencePolicy.h"
#include "lumivex/engine/ladder/AddressRules.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserTable.h"

namespace lumivex {

ObservationIntake::ObservationIntake(IntakeEnvironment environment) : env_(std::move(environment)) {
    if (!env_.gatingModeID) {
        env_.gatingModeID = [&intent = env_.intent]() -> std::optional<std::string> {
            return intent.activeModeID();
        };
    }
    if (!env_.settledByAddress) {
        env_.settledByAddress = [&env = env_](std::string_view host,
                                              const std::optional<std::string>& bundleIdentifier) {
            const AddressRules rules{.intent = env.intent, .gatingModeID = env.gatingModeID()};
            return rules.settledByAddress(host, bundleIdentifier, *env.detector.tables);
        };
    }
    if (!env_.screenCapturePreflight) {
        env_.screenCapturePreflight = [capture = env_.detector.capture] {
            return capture && capture->preflight();
        };
    }
}

// ---- Shared machinery ----

bool ObservationIntake::acceptsObservationResult(std::uint64_t generation) {
    auto& observation = env_.observation;
    if (!observation.generation.isCurrent(generation)) return false;
    if (!observation.sourcePid) return true;
    const auto front = env_.frontmostProcessID();
    if (front && *front == *observation.sourcePid) return true;
    env_.handleFrontmostApplicationChange(env_.frontmostProcessID(), env_.clock());
    return false;
}

std::uint64_t ObservationIntake::stampRead(std::optional<std::int32_t> pid) {
    const auto generation = env_.observation.generation.advance();
    env_.handleIntervention(InterventionAction::observationGenerationChanged(generation));
    env_.observation.sourcePid = pid;
    return generation;
}

void ObservationIntake::stampBrowserPage(std::uint64_t generation,
                                         std::optional<std::int32_t> pid) {
    if (!pid) {
        readPage_.reset();
        return;
    }
    readPage_ = ReadPage{generation, env_.workspace.frontTab(*pid)};
}

void ObservationIntake::syncConfidenceFloor() {
    const double floor = ConfidencePolicy::floorFor(env_.classifier);
    if (env_.published.confidenceFloor.get() != floor) env_.setConfidenceFloor(floor);
}

void ObservationIntake::recordUnobservableTarget(Date at) {
    env_.observation.screenReadInFlightUntil.reset();
    env_.forgetDoorEvidence();
    passGrantEndIfDue(at);
    const auto& live = env_.policy.outcomeTracker.live();
    if (!live) return;
    const InterventionTarget target = live->target;
    const auto generation = stampRead(frontmostPid());
    env_.handleIntervention(InterventionAction::observation(
        CoarseTargetObservation{generation, target, TargetPresence::unknown, at}, at));
}

std::optional<CoarseTargetObservation> ObservationIntake::trackedExactAppAbsenceObservation(
    const std::optional<std::string>& frontmostBundleIdentifier, std::uint64_t generation,
    Date capturedAt) const {
    const auto& live = env_.policy.outcomeTracker.live();
    if (!live || !live->target.ruleID) return std::nullopt;
    const Uuid& ruleID = *live->target.ruleID;
    if (env_.intent.targetRuleKind(ruleID) != TargetRuleKind::app) return std::nullopt;
    if (!frontmostBundleIdentifier) return std::nullopt;
    if (env_.intent.ambientRules().appRuleMatches(ruleID, frontmostBundleIdentifier)) {
        return std::nullopt;
    }
    if (env_.intent.activeMode().rules.appRuleMatches(ruleID, frontmostBundleIdentifier)) {
        return std::nullopt;
    }
    return CoarseTargetObservation{generation, live->target, TargetPresence::absent, capturedAt};
}

// ---- Helpers ----

void ObservationIntake::passGrantEndIfDue(Date at) {
    const auto& session = env_.policy.intentionalUseSession;
    if (session && at >= session->expiresAt) {
        env_.handleIntervention(InterventionAction::timeAdvanced(at));
    }
}

bool ObservationIntake::isGuarded(const std::string& category) const {
    if (env_.intent.ambientCategories().contains(category)) return true;
    const auto gating = env_.gatingModeID();
    return gating && env_.intent.policy(category, *gating) == CategoryPolicy::interrupt;
}

std::optional<std::int32_t> ObservationIntake::frontmostPid() const {
    return env_.workspace.frontmostProcessID();
}

Detector::Classifier ObservationIntake::classifierFunction() {
    return [this, weak = lifetime_.weak()](std::string text, std::string host,
                                           Detector::ClassifierCompletion done) {
        if (weak.expired()) {
            done(std::nullopt);
            return;
        }
        env_.classifier.classify(std::move(text), std::move(host), std::move(done));
    };
}

void ObservationIntake::recordVerdict(LadderVerdict verdict) {
    if (readPage_ && verdict.generation == readPage_->generation) {
        verdict.readOf = readPage_->page;
        // The read began on a page no longer in front (another tab, or another page in the tab,
        // came up as it ran): its verdict would raise nothing there. The page now in front is read
        // at once instead, at most once a tick's interval; a read again that meets the same (a
        // title that keeps moving) is recorded as it is.
        if (readOfAnotherPage() && readFrontPageAgain()) return;
    }
    env_.record(verdict);
}

bool ObservationIntake::readOfAnotherPage() const {
    if (!readPage_ || !readPage_->page || !env_.observation.sourcePid) return false;
    const auto now = env_.workspace.frontTab(*env_.observation.sourcePid);
    return now && *now != *readPage_->page;
}

bool ObservationIntake::readFrontPageAgain() {
    const Date now = env_.wallNow();
    if (now - readAgainAt_ < env_.published.interval.get()) return false;
    const auto front = env_.workspace.frontmostApplication();
    if (!front || front->pid != env_.observation.sourcePid) return false;
    const auto browser = Detector::browserName(front->bundleIdentifier, *env_.detector.tables);
    if (!browser) return false;
    readAgainAt_ = now;
    env_.diagnostics.append(
        "ax: read of a page no longer in front \xE2\x80\x94 reading the page in "
        "front again");
    // The page now in front is due a picture of its own, whatever the last capture's pace.
    nextFocusedWindowObservation_ = Date::distantPast();
    tickWithoutAccessibility(front, browser, *browser, front->bundleIdentifier, now, false);
    return true;
}

}  // namespace lumivex
