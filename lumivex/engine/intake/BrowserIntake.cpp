#include <cmath>
#include <limits>
#include <utility>

#include "lumivex/engine/intake/DoubtCache.h"
#include "lumivex/engine/intake/ObservationIntake.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserPayload.h"
#include "lumivex/observation/Characters.h"
#include "lumivex/observation/DomainTables.h"
#include "lumivex/platform/text/Host.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr std::string_view kSafari = "Safari";
constexpr std::string_view kChrome = "Google Chrome";

std::optional<CapabilityID> browserCapability(std::string_view name) {
    if (name == kSafari) return CapabilityID::safariObservation;
    if (name == kChrome) return CapabilityID::chromeObservation;
    return std::nullopt;
}

// An inset as a whole number of points for the diagnostics line, truncated toward zero; a value
// that is not a finite number in range shows as 0.
std::string wholePoints(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e15) return "0";
    return std::to_string(static_cast<long long>(value));
}

}  // namespace

std::string ObservationIntake::degradedMessage(const std::string& name) {
    return "Could not read " + name + "'s tabs. Quitting and reopening " + name + " usually " +
           "fixes this \xE2\x80\x94 it happens after the browser updates itself in the background.";
}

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
    if (const auto capability = browserCapability(name)) {
        // Only a browser this intake found unreadable after it was ready is asked again: a state
        // the permission checks gave (automation never granted, refused, not installed) is left
        // alone, so no Apple Event can raise the system's consent prompt unasked.
        const auto* state = env_.published.activeCapabilities.get().availability(*capability);
        // The message is built only for a browser that failed: a ready one is read every tick.
        if (state && state->kind() == CapabilityAvailability::Kind::failed &&
            state->message() == degradedMessage(name)) {
            const auto found = browserRetryAfter_.find(name);
            const Date retryAt =
                found == browserRetryAfter_.end() ? Date::distantPast() : found->second;
            if (now >= retryAt) {
                browserRetryAfter_.insert_or_assign(name, now + kBrowserRetryGap);
                const auto generation = stampRead(pid);
                startBrowserRead(name, generation, pid, bundleIdentifier, now,
                                 trackedExactAbsenceWasRecorded, BrowserCompletion::retry);
                return;
            }
        }
        if (browserCapabilityIsReady(name)) {
            const auto generation = stampRead(pid);
            startBrowserRead(name, generation, pid, bundleIdentifier, now,
                             trackedExactAbsenceWasRecorded, BrowserCompletion::normal);
            return;
        }
    }

    if (env_.accessibility.isProcessTrusted() && frontmost) {
        const auto generation = stampRead(frontmost->pid);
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
                          Detector::BrowserWindowHint{}, browserWindowTitle(pid, name));
}

// ---- Front-tab reads ----

void ObservationIntake::startBrowserRead(const std::string& name, std::uint64_t generation,
                                         std::optional<std::int32_t> pid,
                                         const std::optional<std::string>& bundleIdentifier,
                                         Date now, bool trackedExactAbsenceWasRecorded,
                                         BrowserCompletion completion) {
    Detector::observeBrowser(
        env_.detector, name, generation, pid, kBrowserReadTimeout, browserClassifier_,
        env_.browserReader,
        // The name and identifier are strings of the callback's own (not constant copies of the
        // arguments), so that they can be handed on: the callback runs once.
        Detector::BrowserReadDone(lifetime_.guard(
            [this, completion, generation, name = name, bundleIdentifier = bundleIdentifier, now,
             trackedExactAbsenceWasRecorded](
                std::optional<Detector::BrowserObservation> observation, bool payloadRead) mutable {
                // A tab that gave an address that is no web page (a new tab, a start page, a local
                // file) is not taken for a browser that cannot be read.
                BrowserReadEnd end = BrowserReadEnd::failed;
                if (observation) {
                    end = BrowserReadEnd::observed;
                } else if (payloadRead) {
                    end = BrowserReadEnd::notWebPage;
                }
                completeBrowserRead(completion, observation, end, generation, std::move(name),
                                    std::move(bundleIdentifier), now,
                                    trackedExactAbsenceWasRecorded);
            })));
}

void ObservationIntake::completeBrowserRead(
    BrowserCompletion completion, const std::optional<Detector::BrowserObservation>& observation,
    BrowserReadEnd end, std::uint64_t generation, std::string name,
    std::optional<std::string> bundleIdentifier, Date now, bool trackedExactAbsenceWasRecorded) {
    if (!env_.samplingPermitted() || !acceptsObservationResult(generation)) return;

    if (completion == BrowserCompletion::retry) {
        if (end == BrowserReadEnd::failed) return;  // still degraded; the gate decides the next try
        if (observation && observation->generation != generation) return;
        env_.diagnostics.append(name + ": scripting recovered \xE2\x80\x94 URL tier restored");
        if (observation) consume(*observation, name, bundleIdentifier, now, env_.wallNow());
        markBrowserCapabilityReady(name);
        return;
    }

    if (observation) {
        if (observation->generation == generation) {
            consume(*observation, std::move(name), std::move(bundleIdentifier), now,
                    env_.wallNow());
        }
        return;
    }
    // A tab that showed no web page was read fine: only a read that failed degrades the browser.
    if (end == BrowserReadEnd::failed) markBrowserCapabilityDegraded(name);
    captureOrUnobservable(name, bundleIdentifier, env_.wallNow(), trackedExactAbsenceWasRecorded,
                          {}, Detector::BrowserWindowHint{});
}

// ---- Consuming a front-tab observation ----

void ObservationIntake::consume(const Detector::BrowserObservation& observation, std::string app,
                                std::optional<std::string> bundleIdentifier, Date capturedAt,
                                Date receivedAt) {
    const std::string& host = observation.normalizedHost;
    // Each road below takes what was seen once: it is moved into the verdict, and with it the
    // application's name and identifier unless the road still needs them afterwards.
    const auto seen = [&](bool keepNames) {
        LadderVerdict::Seen taken{.domain = host,
                                  .generation = observation.generation,
                                  .capturedAt = capturedAt,
                                  .receivedAt = receivedAt};
        if (keepNames) {
            taken.app = app;
            taken.bundleIdentifier = bundleIdentifier;
        } else {
            taken.app = std::move(app);
            taken.bundleIdentifier = std::move(bundleIdentifier);
        }
        return taken;
    };

    if (const auto rule = env_.intent.activeMode().rules.matchingDomainRuleID(host)) {
        recordVerdict(LadderVerdict::ofRule(std::string(kBlockedSiteLabel), seen(false), rule));
        return;
    }
    if (const auto* rule = observation.verdict.asDomainRule()) {
        recordVerdict(LadderVerdict::ofRule(rule->category, seen(false)));
        return;
    }
    const auto* semantic = observation.verdict.asSemantic();
    if (!semantic) {
        unknownBrowserVerdict(observation, bundleIdentifier, capturedAt, receivedAt);
        return;
    }

    syncConfidenceFloor();
    const bool doubtful = semantic->confidence < env_.published.confidenceFloor.get() ||
                          semantic->category == "Other";
    if (doubtful) {
        if (const auto* cached = doubtCache::fresh(browserDoubtResolved_, host, receivedAt)) {
            recordVerdict(LadderVerdict::make(cached->source,
                                              NativeResult{.label = cached->label,
                                                           .conf = cached->conf,
                                                           .confirmed = cached->confirmed,
                                                           .probs = cached->probs,
                                                           .coarse = cached->coarse},
                                              seen(false)));
            return;
        }
    }
    recordVerdict(LadderVerdict::make(VerdictSource::url, semantic->result(), seen(doubtful)));
    if (doubtful) escalateBrowserDoubt(host, app, bundleIdentifier, receivedAt);
}

void ObservationIntake::unknownBrowserVerdict(const Detector::BrowserObservation& observation,
                                              const std::optional<std::string>& bundleIdentifier,
                                              Date capturedAt, Date receivedAt) {
    env_.forgetDoorEvidence();
    passGrantEndIfDue(receivedAt);

    const auto& live = env_.policy.outcomeTracker.live();
    const InterventionTarget target =
        live ? live->target : InterventionTarget(env_.published.lastLabel.get());
    TargetPresence presence = TargetPresence::unknown;
    const auto kind = target.ruleID ? env_.intent.targetRuleKind(*target.ruleID) : std::nullopt;
    if (kind == TargetRuleKind::app) {
        if (bundleIdentifier) {
            const bool matches =
                env_.intent.ambientRules().appRuleMatches(*target.ruleID, bundleIdentifier) ||
                env_.intent.activeMode().rules.appRuleMatches(*target.ruleID, bundleIdentifier);
            presence = matches ? TargetPresence::present : TargetPresence::absent;
        }
    } else if (kind == TargetRuleKind::domain) {
        const auto host = Detector::hostOf(observation.normalizedHost);
        if (!host) return;
        const bool matches =
            env_.intent.ambientRules().domainRuleMatches(*target.ruleID, *host) ||
            env_.intent.activeMode().rules.domainRuleMatches(*target.ruleID, *host);
        presence = matches ? TargetPresence::present : TargetPresence::absent;
    }
    env_.handleIntervention(InterventionAction::observation(
        CoarseTargetObservation{observation.generation, target, presence, capturedAt}, receivedAt));
}

// ---- Doubt ----

void ObservationIntake::escalateBrowserDoubt(const std::string& host, const std::string& app,
                                             const std::optional<std::string>& bundleIdentifier,
                                             Date now) {
    if (doubtCache::fresh(browserDoubtResolved_, host, now)) return;
    const auto front = env_.workspace.frontmostApplication();
    if (env_.accessibility.isProcessTrusted() && front) {
        env_.observation.screenReadInFlightUntil = now + kScreenReadWindow;
        const auto generation = stampRead(front->pid);
        env_.readAccessibility(
            front->pid, lifetime_.guard([this, generation, app, bundleIdentifier, now,
                                         host](std::optional<Readout> readout) {
                completeDoubtRead(readout, generation, app, bundleIdentifier, now, host);
            }));
        return;
    }
    startFocusedWindowObservationIfReady(app, bundleIdentifier, now, true, host,
                                         Detector::BrowserWindowHint{});
}

void ObservationIntake::completeDoubtRead(const std::optional<Readout>& readout,
                                          std::uint64_t generation, const std::string& app,
                                          const std::optional<std::string>& bundleIdentifier,
                                          Date now, const std::string& host) {
    if (!env_.samplingPermitted() || !acceptsObservationResult(generation)) return;
    if (!readout || characters::countUpTo(readout->text, kThinWebText) < kThinWebText) {
        Detector::BrowserWindowHint hint;
        if (readout) {
            hint.pageFrame = readout->webFrame;
            hint.chromeInsets = readout->chromeInsets;
        }
        startFocusedWindowObservationIfReady(app, bundleIdentifier, now, true, host, hint);
        return;
    }
    auto storeResolution = [this, host, now](const NativeResult& result) {
        if (host.empty()) return;
        if (result.conf < env_.published.confidenceFloor.get() || !result.confirmed) return;
        doubtCache::store(browserDoubtResolved_, host,
                          BrowserResolution{.at = now,
                                            .label = result.label,
                                            .conf = result.conf,
                                            .confirmed = result.confirmed,
                                            .probs = result.probs,
                                            .coarse = result.coarse,
                                            .source = VerdictSource::ax});
    };
    consumeAccessibility(*readout, app, bundleIdentifier, generation, true, now,
                         std::move(storeResolution));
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
    if (!thin) {
        consumeAccessibility(*readout, name, bundleIdentifier, generation,
                             trackedExactAbsenceWasRecorded, now, {});
        return;
    }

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
    env_.diagnostics.append("ax: thin tree (" + std::to_string(count) +
                            " chars, host=" + (host.empty() ? std::string("-") : host) +
                            ", web=" + (readout && readout->webContent ? "true" : "false") +
                            ") \xE2\x86\x92 ocr " + description);
    std::string title = readout ? readout->title : std::string();
    if (title.empty()) title = browserWindowTitle(frontmostPid(), name);
    captureOrUnobservable(name, bundleIdentifier, now, trackedExactAbsenceWasRecorded, host,
                          std::move(hint), title);
}

std::string ObservationIntake::browserWindowTitle(std::optional<std::int32_t> pid,
                                                  const std::string& name) const {
    if (!pid) return {};
    std::string title = env_.workspace.focusedWindowTitle(*pid).value_or(std::string());
    // "Page — Mozilla Firefox": the browser's own name after the last dash is no page text.
    for (const std::string_view dash : {" \xE2\x80\x94 ", " \xE2\x80\x93 ", " - "}) {
        const auto at = title.rfind(dash);
        if (at == std::string::npos || at == 0) continue;
        const std::string tail = title.substr(at + dash.size());
        const bool browserName = tail == name || tail.find("Firefox") != std::string::npos ||
                                 tail.find("Chrom") != std::string::npos || tail == "Brave" ||
                                 tail == "Vivaldi" || tail == "Opera" || tail == "Epiphany" ||
                                 tail == "Web";
        if (browserName) title.resize(at);
        break;
    }
    return std::string(text::trimmedView(title));
}

// ---- Capabilities ----

bool ObservationIntake::browserCapabilityIsReady(const std::string& name) const {
    const auto capability = browserCapability(name);
    if (!capability) return false;
    const auto* snapshot = env_.lifecycle.snapshot();
    if (!snapshot) return false;
    return snapshot->isReady(*capability);
}

void ObservationIntake::markBrowserCapabilityReady(const std::string& name) {
    const auto capability = browserCapability(name);
    if (!capability) return;
    CapabilitySnapshot snapshot = env_.published.activeCapabilities.get();
    snapshot.states.insert_or_assign(*capability, CapabilityAvailability::ready());
    env_.updateCapabilities(snapshot);
    browserRetryAfter_.erase(name);
}

void ObservationIntake::markBrowserCapabilityDegraded(const std::string& name) {
    const auto capability = browserCapability(name);
    if (!capability) return;
    const auto degraded = CapabilityAvailability::failed(degradedMessage(name));
    const auto* current = env_.published.activeCapabilities.get().availability(*capability);
    if (!current || *current != degraded) {
        env_.diagnostics.append(name + ": scripting unavailable \xE2\x80\x94 URL tier degraded");
    }
    CapabilitySnapshot snapshot = env_.published.activeCapabilities.get();
    snapshot.states.insert_or_assign(*capability, degraded);
    env_.updateCapabilities(snapshot);
}

}  // namespace lumivex
