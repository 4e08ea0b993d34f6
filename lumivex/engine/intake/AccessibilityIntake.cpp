#include <utility>

#include "lumivex/engine/intake/ObservationIntake.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserPayload.h"
#include "lumivex/observation/Characters.h"
#include "lumivex/observation/DomainTables.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

namespace {

// Whether the readout is too thin to classify: absent, or shorter than the threshold for its kind
// of content.
bool isThin(const std::optional<AccessibilityReader::Readout>& readout) {
    if (!readout) return true;
    const std::size_t threshold =
        readout->webContent ? ObservationIntake::kThinWebText : ObservationIntake::kThinText;
    return characters::countUpTo(readout->text, threshold) < threshold;
}

}  // namespace

void ObservationIntake::readFrontmostAccessibility(
    const RunningApplication& app, const std::string& name,
    const std::optional<std::string>& bundleIdentifier, Date now,
    bool trackedExactAbsenceWasRecorded) {
    const auto generation = stampRead(app.pid);
    env_.readAccessibility(
        app.pid, lifetime_.guard([this, generation, app, name, bundleIdentifier, now,
                                  trackedExactAbsenceWasRecorded](std::optional<Readout> readout) {
            completeFrontmostAccessibility(readout, generation, app, name, bundleIdentifier, now,
                                           trackedExactAbsenceWasRecorded);
        }));
}

void ObservationIntake::completeFrontmostAccessibility(
    const std::optional<Readout>& readout, std::uint64_t generation,
    const std::optional<RunningApplication>& app, const std::string& name,
    const std::optional<std::string>& bundleIdentifier, Date now,
    bool trackedExactAbsenceWasRecorded) {
    if (!env_.samplingPermitted() || !acceptsObservationResult(generation)) return;
    if (isThin(readout)) {
        tickWithoutAccessibility(app, std::nullopt, name, bundleIdentifier, now,
                                 trackedExactAbsenceWasRecorded);
        return;
    }
    consumeAccessibility(*readout, name, bundleIdentifier, generation,
                         trackedExactAbsenceWasRecorded, now, {});
}

void ObservationIntake::consumeAccessibility(const Readout& readout, const std::string& app,
                                             const std::optional<std::string>& bundleIdentifier,
                                             std::uint64_t generation,
                                             bool trackedExactAbsenceWasRecorded, Date capturedAt,
                                             VerdictHook onVerdict) {
    if (!acceptsObservationResult(generation)) return;
    const std::string host = Detector::hostOf(readout.host).value_or(std::string());

    if (!host.empty()) {
        const auto seen = [&] {
            return LadderVerdict::Seen{.app = app,
                                       .domain = host,
                                       .bundleIdentifier = bundleIdentifier,
                                       .generation = generation,
                                       .capturedAt = capturedAt,
                                       .receivedAt = env_.wallNow()};
        };
        if (const auto rule = env_.intent.activeMode().rules.matchingDomainRuleID(host)) {
            recordVerdict(LadderVerdict::ofRule(std::string(kBlockedSiteLabel), seen(), rule));
            return;
        }
        if (auto category = Detector::builtInNormalHostCategory(host, *env_.detector.tables)) {
            recordVerdict(LadderVerdict::ofRule(std::move(*category), seen()));
            return;
        }
    }

    // The window's title, then the text: a page with no text of its own is judged by its title. A
    // browser's title is cleaned as on every road: its own name is no page text.
    const std::string title = env_.detector.tables->browsers.contains(app)
                                  ? Detector::pageTitle(readout.title, *env_.detector.tables)
                                  : readout.title;
    std::string text = title.empty()          ? readout.text
                       : readout.text.empty() ? title
                                              : title + " " + readout.text;
    env_.classifier.classify(
        std::move(text), host,
        lifetime_.guard([this, generation, trackedExactAbsenceWasRecorded,
                         onVerdict = std::move(onVerdict), app, host, bundleIdentifier,
                         capturedAt](std::optional<NativeResult> result) {
            if (!env_.samplingPermitted() || !acceptsObservationResult(generation)) return;
            if (!result) {
                if (!trackedExactAbsenceWasRecorded) recordUnobservableTarget(env_.wallNow());
                return;
            }
            if (onVerdict) onVerdict(*result);
            syncConfidenceFloor();
            recordVerdict(LadderVerdict::make(VerdictSource::ax, std::move(*result),
                                              {.app = app,
                                               .domain = host,
                                               .bundleIdentifier = bundleIdentifier,
                                               .generation = generation,
                                               .capturedAt = capturedAt,
                                               .receivedAt = env_.wallNow()}));
        }));
}

}  // namespace lumivex
