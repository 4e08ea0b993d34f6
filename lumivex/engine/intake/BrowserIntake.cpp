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
    captureLacksAddress_ = false;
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
    if (!host.empty()) busAddressPid_ = pid;
    const std::string pidText = pid ? std::to_string(*pid) : std::string("-");
    if (!thin) {
        // A page still loading, or whose text has not come yet, would be judged by its title
        // alone: it is waited for as an empty tree is, then judged with what it holds. What the
        // address alone settles is not waited for.
        const bool unread = readout->busy || readout->text.empty();
        if (unread && !settledByAddress(host, bundleIdentifier) &&
            waitForPage(pidText + "|" + host, readout->busy ? "loading" : "no text yet")) {
            passGrantEndIfDue(now);
            return;
        }
        // A page read whole ends the wait; one judged after it keeps it, so that the same page
        // still without text is judged at once on the next read.
        if (!unread) {
            busWaits_ = 0;
            busWaitKey_.clear();
        }
        lastThinLine_.clear();
        captureLacksAddress_ = false;
        consumeAccessibility(*readout, name, bundleIdentifier, generation,
                             trackedExactAbsenceWasRecorded, now, {});
        return;
    }

    // The browser is on the bus, but its page is still empty or loading: not read yet. It is
    // waited for a few ticks before the screen stands in for it.
    if (readout && (readout->busy || (readout->text.empty() && host.empty())) &&
        waitForPage(pidText + "|" + readout->title, readout->busy ? "loading" : "empty tree")) {
        passGrantEndIfDue(now);
        return;
    }
    // A page the bus should have given with its address is read from the screen without one.
    captureLacksAddress_ =
        readout && host.empty() && (readout->webContent || (pid && busAddressPid_ == pid));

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

bool ObservationIntake::waitForPage(std::string key, std::string_view why) {
    if (key != busWaitKey_) {
        busWaitKey_ = std::move(key);
        busWaits_ = 0;
    }
    if (busWaits_ >= kBusWaits) return false;
    if (busWaits_++ == 0) {
        env_.diagnostics.append("ax: page not read yet (" + std::string(why) +
                                ") \xE2\x80\x94 waiting for the bus");
    }
    return true;
}

bool ObservationIntake::settledByAddress(const std::string& host,
                                         const std::optional<std::string>& bundleIdentifier) const {
    if (host.empty()) return false;
    if (env_.intent.activeMode().rules.matchingDomainRuleID(host)) return true;
    if (Detector::builtInNormalHostCategory(host, *env_.detector.tables)) return true;
    if (env_.intent.ambientExactMatch(host, bundleIdentifier)) return true;
    // The mode that guards now (a Focus's rest mode while it rests) has rules of its own.
    if (const auto gating = env_.gatingModeID()) {
        if (const auto* mode = env_.intent.mode(*gating)) {
            return mode->rules.matchingDomainRuleID(host) ||
                   mode->rules.matchingAppRuleID(bundleIdentifier);
        }
    }
    return false;
}

std::string ObservationIntake::browserWindowTitle(std::optional<std::int32_t> pid) const {
    if (!pid) return {};
    const auto title = env_.workspace.focusedWindowTitle(*pid);
    // "Page — Mozilla Firefox": the browser's own name is no page text.
    return title ? Detector::pageTitle(*title, *env_.detector.tables) : std::string();
}

}  // namespace lumivex
