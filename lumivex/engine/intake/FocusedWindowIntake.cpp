#include "lumivex/engine/intake/ObservationIntake.h"
#include "lumivex/observation/BrowserTable.h"

namespace lumivex {

bool ObservationIntake::startFocusedWindowObservationIfReady(
    const std::string& app, const std::optional<std::string>& bundleIdentifier, Date now,
    bool trackedExactAbsenceWasRecorded, const std::string& host,
    std::optional<Detector::BrowserWindowHint> browser, const std::string& title) {
    auto& shared = env_.observation;
    shared.screenReadInFlightUntil.reset();
    if (!env_.published.activeCapabilities.get().isReady(CapabilityID::screenObservation)) {
        return false;
    }
    if (now < nextFocusedWindowObservation_) return true;
    nextFocusedWindowObservation_ = now + focusedWindowInterval_;
    shared.screenReadInFlightUntil = now + kScreenReadWindow;

    const auto generation = stampRead(frontmostPid());
    if (browser) stampBrowserPage(generation, frontmostPid());
    Detector::FocusedWindowReader reader;
    if (env_.focusedWindowText) {
        reader = [read = env_.focusedWindowText, browser](Detector::TextCompletion done) {
            read(browser, std::move(done));
        };
    } else {
        reader = [services = env_.detector, browser](Detector::TextCompletion done) {
            Detector::ocrFocusedWindow(services, browser, std::move(done));
        };
    }
    if (!title.empty()) {
        // A page whose title the window gives is read as its title over the recognised text,
        // as a page read through Accessibility is.
        reader = [read = std::move(reader), title](Detector::TextCompletion done) {
            read([title, done = std::move(done)](std::optional<std::string> text) {
                // A window that could not be read stays unread.
                done(text ? std::optional<std::string>(title + " " + *text) : std::nullopt);
            });
        };
    }
    Detector::observeFocusedWindow(
        env_.detector, generation, classifierFunction(), std::move(reader),
        lifetime_.guard([this, generation, trackedExactAbsenceWasRecorded, app, host,
                         bundleIdentifier,
                         now](std::optional<Detector::SemanticObservation> observation) {
            completeCapture(observation, generation, trackedExactAbsenceWasRecorded, app, host,
                            bundleIdentifier, now);
        }));
    return true;
}

void ObservationIntake::completeCapture(
    const std::optional<Detector::SemanticObservation>& observation, std::uint64_t generation,
    bool trackedExactAbsenceWasRecorded, const std::string& app, const std::string& host,
    const std::optional<std::string>& bundleIdentifier, Date capturedAt) {
    if (!env_.samplingPermitted() || !acceptsObservationResult(generation)) return;
    if (!observation || observation->generation != generation) {
        handleFocusedWindowObservationFailure(trackedExactAbsenceWasRecorded,
                                              env_.screenCapturePreflight(), env_.wallNow());
        return;
    }
    consumeFocusedWindow(*observation, app, host, bundleIdentifier, trackedExactAbsenceWasRecorded,
                         capturedAt, env_.wallNow());
}

void ObservationIntake::handleFocusedWindowObservationFailure(bool trackedExactAbsenceWasRecorded,
                                                              bool screenCapturePreflightGranted,
                                                              Date at) {
    env_.observation.screenReadInFlightUntil.reset();
    env_.forgetDoorEvidence();
    passGrantEndIfDue(at);
    const auto implied = screenCapturePreflightGranted ? CapabilityAvailability::ready()
                                                       : CapabilityAvailability::denied();
    const auto& snapshot = env_.published.activeCapabilities.get();
    const auto* current = snapshot.availability(CapabilityID::screenObservation);
    if (!current || *current != implied) {
        CapabilitySnapshot changed = snapshot;
        changed.states.insert_or_assign(CapabilityID::screenObservation, implied);
        env_.updateCapabilities(changed);
    }
    if (!trackedExactAbsenceWasRecorded) recordUnobservableTarget(at);
}

void ObservationIntake::consumeFocusedWindow(const Detector::SemanticObservation& observation,
                                             const std::string& app, const std::string& host,
                                             const std::optional<std::string>& bundleIdentifier,
                                             bool trackedExactAbsenceWasRecorded, Date capturedAt,
                                             Date receivedAt) {
    if (!acceptsObservationResult(observation.generation)) return;
    const auto& verdict = observation.verdict;
    const LadderVerdict::Seen seen{.app = app,
                                   .domain = host,
                                   .bundleIdentifier = bundleIdentifier,
                                   .generation = observation.generation,
                                   .capturedAt = capturedAt,
                                   .receivedAt = receivedAt};

    if (const auto* rule = verdict.asDomainRule()) {
        noteFocusedWindowCadence(app, bundleIdentifier, true);
        recordVerdict(LadderVerdict::ofRule(rule->category, seen));
        return;
    }

    const auto* semantic = verdict.asSemantic();
    if (!semantic) {
        env_.forgetDoorEvidence();
        passGrantEndIfDue(receivedAt);
        if (!trackedExactAbsenceWasRecorded) recordUnobservableTarget(receivedAt);
        return;
    }

    syncConfidenceFloor();
    const double floor = env_.published.confidenceFloor.get();
    const bool adverse = isGuarded(semantic->category) && semantic->confidence >= floor;
    noteFocusedWindowCadence(app, bundleIdentifier, adverse);
    auto judged = LadderVerdict::make(VerdictSource::ocr, semantic->result(), seen);
    judged.raisesNoDoor = captureLacksAddress_ && host.empty() &&
                          Detector::browserName(bundleIdentifier, *env_.detector.tables);
    recordVerdict(std::move(judged));
}

void ObservationIntake::noteFocusedWindowCadence(const std::string& app,
                                                 const std::optional<std::string>& bundleIdentifier,
                                                 bool adverse) {
    const std::string key = bundleIdentifier.value_or(app) + "|" + app;
    const bool browser = Detector::browserName(bundleIdentifier, *env_.detector.tables).has_value();
    if (focusedWindowRunKey_ == key && !adverse && !browser) {
        focusedWindowBenignRun_ += 1;
        if (focusedWindowBenignRun_ >= 3) {
            focusedWindowInterval_ =
                std::min(focusedWindowInterval_ + kCaptureIntervalStep, kLongestCaptureInterval);
        }
        return;
    }
    focusedWindowRunKey_ = key;
    focusedWindowBenignRun_ = 0;
    focusedWindowInterval_ = kFirstCaptureInterval;
}

void ObservationIntake::captureOrUnobservable(const std::string& app,
                                              const std::optional<std::string>& bundleIdentifier,
                                              Date now, bool trackedExactAbsenceWasRecorded,
                                              const std::string& host,
                                              std::optional<Detector::BrowserWindowHint> hint,
                                              const std::string& title) {
    const bool ready = startFocusedWindowObservationIfReady(
        app, bundleIdentifier, now, trackedExactAbsenceWasRecorded, host, std::move(hint), title);
    if (!ready && !trackedExactAbsenceWasRecorded) recordUnobservableTarget(now);
}

}  // namespace lumivex
