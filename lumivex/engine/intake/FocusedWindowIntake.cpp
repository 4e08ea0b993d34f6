#include <atomic>
#include <memory>

#include "lumivex/engine/intake/ObservationIntake.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/text/Text.h"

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
    // A browser's reads back off only while its page stays the same: another title (another tab,
    // another page) is read at once.
    const bool isBrowser =
        Detector::browserName(bundleIdentifier, *env_.detector.tables).has_value();
    const bool samePage = !isBrowser || title == scheduledTitle_;
    if (now < nextFocusedWindowObservation_ && samePage) return true;
    nextFocusedWindowObservation_ = now + focusedWindowInterval_;
    scheduledTitle_ = isBrowser ? title : std::string();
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
    // Whether the picture held no text: a page not drawn yet, read again at the next tick.
    auto blank = std::make_shared<std::atomic<bool>>(false);
    reader = [read = std::move(reader), blank](Detector::TextCompletion done) {
        read([blank, done = std::move(done)](std::optional<std::string> text) {
            blank->store(text && text::trimmedView(*text).empty());
            done(std::move(text));
        });
    };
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
    // What a browser's window read as, for its pacing: the same page reads the same.
    auto page = std::make_shared<std::string>();
    if (isBrowser) {
        reader = [read = std::move(reader), page](Detector::TextCompletion done) {
            read([page, done = std::move(done)](std::optional<std::string> text) {
                if (text) *page = std::to_string(std::hash<std::string>{}(*text));
                done(std::move(text));
            });
        };
    }
    Detector::observeFocusedWindow(
        env_.detector, generation, classifierFunction(), std::move(reader),
        lifetime_.guard([this, generation, trackedExactAbsenceWasRecorded, app, host,
                         bundleIdentifier, now, blank, page, browserPage = browser.has_value()](
                            std::optional<Detector::SemanticObservation> observation) {
            // A browser page whose picture held no text is not left at that: its window is
            // captured again at the next tick (once, then at the usual pace).
            if (browserPage && blank->load() && !blankAgain_) {
                blankAgain_ = true;
                nextFocusedWindowObservation_ = Date::distantPast();
            } else if (!blank->load()) {
                blankAgain_ = false;
            }
            completeCapture(observation, generation, trackedExactAbsenceWasRecorded, app, host,
                            bundleIdentifier, now, *page);
        }));
    return true;
}

void ObservationIntake::completeCapture(
    const std::optional<Detector::SemanticObservation>& observation, std::uint64_t generation,
    bool trackedExactAbsenceWasRecorded, const std::string& app, const std::string& host,
    const std::optional<std::string>& bundleIdentifier, Date capturedAt, const std::string& page) {
    if (!env_.samplingPermitted() || !acceptsObservationResult(generation)) return;
    if (!observation || observation->generation != generation) {
        handleFocusedWindowObservationFailure(trackedExactAbsenceWasRecorded,
                                              env_.screenCapturePreflight(), env_.wallNow());
        return;
    }
    consumeFocusedWindow(*observation, app, host, bundleIdentifier, trackedExactAbsenceWasRecorded,
                         capturedAt, env_.wallNow(), page);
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
                                             Date receivedAt, const std::string& page) {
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
    noteFocusedWindowCadence(app, bundleIdentifier, adverse, page);
    recordVerdict(LadderVerdict::make(VerdictSource::ocr, semantic->result(), seen));
}

void ObservationIntake::noteFocusedWindowCadence(const std::string& app,
                                                 const std::optional<std::string>& bundleIdentifier,
                                                 bool adverse, const std::string& page) {
    std::string key = bundleIdentifier.value_or(app) + "|" + app;
    const bool browser = Detector::browserName(bundleIdentifier, *env_.detector.tables).has_value();
    // A browser's run is one page that reads the same; a browser whose page is not known runs
    // at the shortest gap.
    if (browser) key += "|" + scheduledTitle_ + "|" + page;
    if (focusedWindowRunKey_ == key && !adverse && (!browser || !page.empty())) {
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
