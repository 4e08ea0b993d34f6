#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/engine/intake/IntakeEnvironment.h"
#include "lumivex/platform/loop/Lifetime.h"

namespace lumivex {

// The engine's observation intake: turns the frontmost window into verdicts. It stamps every read
// with a new observation generation and drops results that an older read or another process
// produced; reads Accessibility text (a browser's page among it) and captures of the focused
// window; paces captures; and hands verdicts to the ladder's `record` and outcome observations to
// the policy.
//
// It keeps its own state (the capture pacing) and shares the observation state (generation, source
// process, the in-flight stamp) with the engine. Every completion holds the intake weakly and does
// nothing once it is gone. Main loop only.
class ObservationIntake {
  public:
    using Readout = AccessibilityReader::Readout;
    // Told of a page read's verdict before it is recorded (the doubt cache's store).
    using VerdictHook = std::function<void(const NativeResult&)>;

    // A readout below these lengths (in characters) is too thin to classify.
    static constexpr std::size_t kThinWebText = 120;
    static constexpr std::size_t kThinText = 320;
    // How long a capture or a page read blocks the next observation at most.
    static constexpr TimeInterval kScreenReadWindow = 4;
    static constexpr TimeInterval kFirstCaptureInterval = 4;
    static constexpr TimeInterval kCaptureIntervalStep = 4;
    static constexpr TimeInterval kLongestCaptureInterval = 12;
    // Reads of a browser page on the accessibility bus whose tree is still empty or loading, or
    // whose text has not come yet, are waited for this many times before the page is judged with
    // what it holds; a page the bus cannot give at all has its window read from the screen on
    // the last of these reads.
    static constexpr int kBusWaits = 3;

    explicit ObservationIntake(IntakeEnvironment environment);
    ObservationIntake(const ObservationIntake&) = delete;
    ObservationIntake& operator=(const ObservationIntake&) = delete;

    const IntakeEnvironment& environment() const { return env_; }

    // ---- Its own state ----
    // The capture pacing: the next time a capture may start, the gap after it, and the run of
    // harmless reads of one application (key "bundle|name").
    Date nextFocusedWindowObservation() const { return nextFocusedWindowObservation_; }
    TimeInterval focusedWindowInterval() const { return focusedWindowInterval_; }
    const std::optional<std::string>& focusedWindowRunKey() const { return focusedWindowRunKey_; }
    int focusedWindowBenignRun() const { return focusedWindowBenignRun_; }

    // ---- Shared machinery ----
    // Whether a result of `generation` still counts: it must be the current generation and, when
    // the read named a process, that process must still be in front (a change is reported).
    bool acceptsObservationResult(std::uint64_t generation);
    // Opens a new observation generation for a read of `pid`, tells the policy, and returns it.
    std::uint64_t stampRead(std::optional<std::int32_t> pid);
    // Keeps the browser window in front of `pid` and its title as the read of `generation`
    // begins: the verdict of that read carries it, so that no door is raised from it over another
    // page that came up meanwhile.
    void stampBrowserPage(std::uint64_t generation, std::optional<std::int32_t> pid);
    // Brings the published floor to the one the confidence policy gives for the tier.
    void syncConfidenceFloor();
    // The frontmost window could not be read.
    void recordUnobservableTarget(Date at);
    // An `absent` observation when the open outcome window is about an exact app rule that the
    // frontmost application does not match.
    std::optional<CoarseTargetObservation> trackedExactAppAbsenceObservation(
        const std::optional<std::string>& frontmostBundleIdentifier, std::uint64_t generation,
        Date capturedAt) const;

    // ---- Accessibility ----
    // The tick's read of an ordinary application that is trusted: stamps it and reads it.
    void readFrontmostAccessibility(const RunningApplication& app, const std::string& name,
                                    const std::optional<std::string>& bundleIdentifier, Date now,
                                    bool trackedExactAbsenceWasRecorded);
    // The tick's Accessibility completion: a thin readout falls back to the reads without it.
    void completeFrontmostAccessibility(const std::optional<Readout>& readout,
                                        std::uint64_t generation,
                                        const std::optional<RunningApplication>& app,
                                        const std::string& name,
                                        const std::optional<std::string>& bundleIdentifier,
                                        Date now, bool trackedExactAbsenceWasRecorded);
    void consumeAccessibility(const Readout& readout, const std::string& app,
                              const std::optional<std::string>& bundleIdentifier,
                              std::uint64_t generation, bool trackedExactAbsenceWasRecorded,
                              Date capturedAt, VerdictHook onVerdict);

    // ---- Focused-window capture ----
    // Starts a capture when screen observation is ready and one is due; answers whether screen
    // observation is ready.
    bool startFocusedWindowObservationIfReady(const std::string& app,
                                              const std::optional<std::string>& bundleIdentifier,
                                              Date now, bool trackedExactAbsenceWasRecorded,
                                              const std::string& host,
                                              std::optional<Detector::BrowserWindowHint> browser,
                                              const std::string& title = {});
    void handleFocusedWindowObservationFailure(bool trackedExactAbsenceWasRecorded,
                                               bool screenCapturePreflightGranted, Date at);
    void consumeFocusedWindow(const Detector::SemanticObservation& observation,
                              const std::string& app, const std::string& host,
                              const std::optional<std::string>& bundleIdentifier,
                              bool trackedExactAbsenceWasRecorded, Date capturedAt, Date receivedAt,
                              const std::string& page = {});
    // The capture pacing: 4 s, backing off by 4 s up to 12 s while one application keeps
    // reading harmless; a browser only while its page (`page`: what its window read as, under
    // the title the read was started for) stays the same.
    void noteFocusedWindowCadence(const std::string& app,
                                  const std::optional<std::string>& bundleIdentifier, bool adverse,
                                  const std::string& page = {});

    // ---- Browsers, whose pages are read over the bus or else from the screen, and applications
    // read without Accessibility (by their declared category, or from a capture) ----
    void tickWithoutAccessibility(const std::optional<RunningApplication>& frontmost,
                                  const std::optional<std::string>& browser,
                                  const std::string& localizedName,
                                  const std::optional<std::string>& bundleIdentifier, Date now,
                                  bool trackedExactAbsenceWasRecorded);

  private:
    void completeBrowserPage(const std::optional<Readout>& readout, std::uint64_t generation,
                             const std::string& name,
                             const std::optional<std::string>& bundleIdentifier, Date now,
                             bool trackedExactAbsenceWasRecorded);
    // A capture started on a path that has nothing else to read; an unobservable target when
    // screen observation is not ready (unless an exact-app presence was already sent).
    void captureOrUnobservable(const std::string& app,
                               const std::optional<std::string>& bundleIdentifier, Date now,
                               bool trackedExactAbsenceWasRecorded, const std::string& host,
                               std::optional<Detector::BrowserWindowHint> hint,
                               const std::string& title = {});
    void completeCapture(const std::optional<Detector::SemanticObservation>& observation,
                         std::uint64_t generation, bool trackedExactAbsenceWasRecorded,
                         const std::string& app, const std::string& host,
                         const std::optional<std::string>& bundleIdentifier, Date capturedAt,
                         const std::string& page);
    // Time has passed the running grant's end: tell the policy.
    void passGrantEndIfDue(Date at);
    // Whether the category is guarded now: Always on, or the gating mode interrupts it.
    bool isGuarded(const std::string& category) const;
    std::optional<std::int32_t> frontmostPid() const;
    // Counts one more wait for a browser page the bus has not given whole yet; false once it has
    // been waited for `kBusWaits` times. The first wait is written to the diagnostics log with
    // `why`.
    bool waitForPage(std::optional<std::int32_t> pid, const std::string& host,
                     const std::string& title, std::string_view why);
    // Whether the page has been waited for `kBusWaits` times, this read included.
    bool pageWaitWhole() const;
    // True once, on the first read that finds the page's wait whole without the screen having
    // stood in for it.
    bool pageWaitJustEnded();
    // The page was read whole: the next page not read yet is waited for afresh.
    void endPageWait();
    // The title of the browser's focused window as the window system gives it, without the
    // browser's own name; empty when there is none.
    std::string browserWindowTitle(std::optional<std::int32_t> pid) const;
    Detector::Classifier classifierFunction();
    void recordVerdict(LadderVerdict verdict);
    // Whether the browser page the current read began on is no longer the one its window shows.
    bool readOfAnotherPage() const;
    // Starts a read of the browser's page now in front; false (nothing is started) when the
    // browser is no longer in front or a read was started again less than a tick ago.
    bool readFrontPageAgain();

    IntakeEnvironment env_;
    Date nextFocusedWindowObservation_ = Date::distantPast();
    TimeInterval focusedWindowInterval_ = kFirstCaptureInterval;
    std::optional<std::string> focusedWindowRunKey_;
    int focusedWindowBenignRun_ = 0;
    // The browser page the bus has not given whole yet, and how often it was waited for.
    struct PageWait {
        std::optional<std::int32_t> pid;
        std::string host;   // its address's host, once one was read
        std::string title;  // its title as the wait began
        int waits = 0;
        bool stoodIn = false;  // the screen has stood in for it once the wait ran out
    };
    std::optional<PageWait> pageWait_;
    // The last browser capture found no text and the next was brought forward to the next tick.
    bool blankAgain_ = false;
    // The title of the browser page the next capture was scheduled for; empty for other windows.
    std::string scheduledTitle_;
    // The last "thin tree" line written: the same line is not written again while it holds.
    std::string lastThinLine_;
    // The browser page the read of a generation began on (see `stampBrowserPage`).
    struct ReadPage {
        std::uint64_t generation = 0;
        std::optional<Workspace::FrontTab> page;
    };
    std::optional<ReadPage> readPage_;
    // When a read was last started again on the page in front.
    Date readAgainAt_ = Date::distantPast();
    Lifetime lifetime_;  // last: completions see the intake gone before anything else goes
};

}  // namespace lumivex
