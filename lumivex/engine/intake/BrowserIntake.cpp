#include <cmath>
#include <limits>
#include <utility>

#include "lumivex/engine/intake/ObservationIntake.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserPayload.h"
#include "lumivex/observation/Characters.h"
#include "lumivex/observation/DomainTables.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

namespace {

// An inset as a whole number of points for the diagnostics line, truncated toward zero; a value
// that is not a finite number in range shows as 0.
std::string wholePoints(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e15) return "0";
    return std::to_string(static_cast<long long>(value));
}

}  // namespace

// ---- Routing ----

void ObservationIntake::tickWithoutAccessibility(const std::optional<RunningApplication>& frontmost,
                                                 const std::optional<std::string>& browser,
                                                 const std::string& localizedName,
                                                 const std::optional<std::string>& bundleIdentifier,
                                                 Date now, bool trackedExactAbsenceWasRecorded) {
    if (!browser) {
        if (frontmost) {
            if (auto category =
                    Detector::appCategory(env_.workspace, *frontmost, *env_.detector.tables)) {
                const auto generation = stampRead(frontmost->pid);
                recordVerdict(LadderVerdict::make(VerdictSource::app,
                                                  NativeResult{.label = std::move(*category),
                                                               .conf = 1.0,
                                                               .confirmed = true,
                                                               .probs = std::nullopt,
                                                               .coarse = std::nullopt},
                                                  {.app = localizedName,
                                                   .bundleIdentifier = bundleIdentifier,
                                                   .generation = generation,
                                                   .receivedAt = now}));
                return;
            }
        }
        captureOrUnobservable(localizedName, bundleIdentifier, now, trackedExactAbsenceWasRecorded,
                              {}, std::nullopt);
        return;
    }

    const std::string& name = *browser;
    const std::optional<std::int32_t> pid =
        frontmost ? std::optional<std::int32_t>(frontmost->pid) : std::nullopt;
    // A browser's page is read from the accessibility bus (the front document's address and
    // text, the window's title); without it, from a capture of its window.
    if (env_.accessibility.isProcessTrusted() && frontmost) {
        const auto generation = stampRead(frontmost->pid);
        stampBrowserPage(generation, frontmost->pid);
        env_.readAccessibility(
            frontmost->pid,
            lifetime_.guard([this, generation, name, bundleIdentifier, now,
                             trackedExactAbsenceWasRecorded](std::optional<Readout> readout) {
                completeBrowserPage(readout, generation, name, bundleIdentifier, now,
                                    trackedExactAbsenceWasRecorded);
            }));
        return;
    }
    captureOrUnobservable(name, bundleIdentifier, now, trackedExactAbsenceWasRecorded, {},
                          Detector::BrowserWindowHint{}, browserWindowTitle(pid));
}

// ---- A browser page read through Accessibility ----

void ObservationIntake::completeBrowserPage(const std::optional<Readout>& readout,
                                            std::uint64_t generation, const std::string& name,
                                            const std::optional<std::string>& bundleIdentifier,
                                            Date now, bool trackedExactAbsenceWasRecorded) {
    if (!env_.samplingPermitted() || !acceptsObservationResult(generation)) return;
    const std::string host =
        readout ? Detector::hostOf(readout->host).value_or(std::string()) : std::string();
    const bool thin =
        !readout ||
        (characters::countUpTo(readout->text, kThinWebText) < kThinWebText && host.empty());
    const auto pid = frontmostPid();
    // Where the page sits in its window is remembered for the process, so that a later capture of
    // the window whose tree is empty still leaves the tab strip and toolbars out.
    if (readout && readout->chromeInsets && pid && env_.detector.chromeMemo) {
        env_.detector.chromeMemo->remember(*readout->chromeInsets, *pid);
    }
    if (!thin) {
        // A page still loading, or whose text has not come yet, would be judged by its title
        // alone: it is waited for as an empty tree is, then judged with what it holds. What the
        // address alone settles is not waited for.
        const bool unread = readout->busy || readout->text.empty();
        if (unread && !env_.settledByAddress(host, bundleIdentifier) &&
            waitForPage(pid, host, readout->title, readout->busy ? "loading" : "no text yet")) {
            passGrantEndIfDue(now);
            return;
        }
        // A page read whole ends the wait; one judged after it keeps it, so that the same page
        // still without text is judged at once on the next read.
        if (!unread) endPageWait();
        lastThinLine_.clear();
        consumeAccessibility(*readout, name, bundleIdentifier, generation,
                             trackedExactAbsenceWasRecorded, now, {});
        return;
    }

    // The browser is on the bus, but its page is still empty or loading: not read yet. It is
    // waited for a few reads before the screen stands in for it; the read that completes the
    // wait takes the page's picture at once rather than a tick later.
    if (readout && (readout->busy || (readout->text.empty() && host.empty())) &&
        waitForPage(pid, host, readout->title, readout->busy ? "loading" : "empty tree") &&
        !pageWaitWhole()) {
        passGrantEndIfDue(now);
        return;
    }
    // The page the bus cannot give is judged from the screen and its title. Its picture is taken
    // now, the wait over (the page has had the time to draw), whatever the last capture's pace;
    // the bus is asked again on the next tick.
    if (pageWaitJustEnded()) nextFocusedWindowObservation_ = Date::distantPast();

    Detector::BrowserWindowHint hint;
    std::string description;
    if (readout && readout->webFrame) {
        hint.pageFrame = readout->webFrame;
        hint.chromeInsets = readout->chromeInsets;
        description = "cropped to page";
    } else if (readout && readout->chromeInsets) {
        hint.chromeInsets = readout->chromeInsets;
        description = "cropped past chrome (top " + wholePoints(readout->chromeInsets->top) +
                      ", left " + wholePoints(readout->chromeInsets->left) + ")";
    } else {
        description = "WHOLE WINDOW \xE2\x80\x94 tab strip subtracted by line only";
    }
    const long long count =
        readout ? static_cast<long long>(characters::countUpTo(readout->text, readout->text.size()))
                : -1;
    std::string line = "ax: thin tree (" + std::to_string(count) +
                       " chars, host=" + (host.empty() ? std::string("-") : host) +
                       ", web=" + (readout && readout->webContent ? "true" : "false") +
                       ") \xE2\x86\x92 ocr " + description;
    // Written once for as long as the same finding repeats, tick after tick.
    if (line != lastThinLine_) {
        env_.diagnostics.append(line);
        lastThinLine_ = std::move(line);
    }
    std::string title =
        readout ? Detector::pageTitle(readout->title, *env_.detector.tables) : std::string();
    if (title.empty()) title = browserWindowTitle(frontmostPid());
    captureOrUnobservable(name, bundleIdentifier, now, trackedExactAbsenceWasRecorded, host,
                          std::move(hint), title);
}

bool ObservationIntake::waitForPage(std::optional<std::int32_t> pid, const std::string& host,
                                    const std::string& title, std::string_view why) {
    // One wait per page: another process, another address, or (while no address was ever read for
    // it) another title begins a new one. A page that lost its address on the bus as its tree was
    // replaced is still the page waited for, and so is one whose title moves on while it loads, or
    // whose address comes while it is waited for with an empty tree.
    bool samePage = pageWait_ && pageWait_->pid == pid;
    if (samePage) {
        if (!host.empty()) {
            samePage =
                pageWait_->host.empty() ? pageWait_->waits < kBusWaits : host == pageWait_->host;
        } else if (pageWait_->host.empty()) {
            samePage = title == pageWait_->title;
        }
    }
    if (!samePage) pageWait_ = PageWait{pid, host, title};
    if (!host.empty()) pageWait_->host = host;
    auto& waits = pageWait_->waits;
    if (waits >= kBusWaits) return false;
    if (waits++ == 0) {
        env_.diagnostics.append("ax: page not read yet (" + std::string(why) +
                                ") \xE2\x80\x94 waiting for the bus");
    }
    return true;
}

bool ObservationIntake::pageWaitWhole() const {
    return pageWait_ && pageWait_->waits >= kBusWaits;
}

bool ObservationIntake::pageWaitJustEnded() {
    if (!pageWaitWhole() || pageWait_->stoodIn) return false;
    pageWait_->stoodIn = true;
    return true;
}

void ObservationIntake::endPageWait() {
    pageWait_.reset();
}

std::string ObservationIntake::browserWindowTitle(std::optional<std::int32_t> pid) const {
    if (!pid) return {};
    const auto title = env_.workspace.focusedWindowTitle(*pid);
    // "Page — Mozilla Firefox": the browser's own name is no page text.
    return title ? Detector::pageTitle(*title, *env_.detector.tables) : std::string();
}

}  // namespace lumivex
