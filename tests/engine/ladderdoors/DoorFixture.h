#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../ladder/LadderFixture.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"

namespace lumivex::testing {

// The ladder fixture with the engine's side filled in: whether a Focus is watched, whether
// Always on is armed, the confidence floor, the gating mode and a diagnostics log. Social Media
// is guarded by Always on.
class DoorTest : public LadderTest {
  protected:
    DoorTest() {
        rebuild();
        intent->setAmbient("Social Media", true);
    }

    void rebuild() {
        ladder = std::make_unique<AttentionLadder>(AttentionLadder::Environment{
            .memory = memory,
            .store = *store,
            .intent = *intent,
            .dispatcher = dispatcher,
            .calendar = calendar,
            .clock = [this] { return loop.now(); },
            .interval = [this] { return interval; },
            .observationGeneration = [this] { return generation; },
            .observationSourcePid = [this] { return sourcePid; },
            .frontmostProcessID = [this] { return frontmostPid; },
            .afterStoreWrite = [this] { ++storeWrites; },
            .watching = [this] { return watching; },
            .ambientArmed = [this] { return armed; },
            .confidenceFloor = [this] { return floor; },
            .gatingModeID = [this] { return gatingMode; },
            .diagnostics = &diagnostics,
            .workspace = &workspace,
            .publishVerdict =
                [this](const std::string& l, double c, const std::string& s, const std::string&) {
                    published = Published{l, c, s};
                },
        });
    }

    // A confident verdict for the front window on `domain`, captured and received now.
    AmbientSample sample(std::string label, std::string domain, double conf = 0.9) const {
        return AmbientSample{.label = std::move(label),
                             .conf = conf,
                             .confirmed = true,
                             .source = VerdictSource::url,
                             .domain = domain,
                             .bundleIdentifier = std::string("firefox-esr"),
                             .sample = TargetIdentity{.pid = std::nullopt,
                                                      .bundleIdentifier = "firefox-esr",
                                                      .localizedName = "Firefox ESR",
                                                      .host = domain},
                             .capturedAt = now(),
                             .receivedAt = now()};
    }
    void strong(const std::string& domain = "x.com", const std::string& label = "Social Media") {
        ladder->ambientCheck(sample(label, domain));
    }
    // Three clean samples close every open run.
    void lookAway() {
        for (int i = 0; i < 3; ++i) {
            ladder->ambientCheck(sample("Other", "docs.example.org"));
            loop.advance(2);
        }
    }

    const InterventionContext* choice() const { return dispatcher.policy.phase.choice(); }
    bool latched(const std::string& key = "Social Media") const {
        const auto it = memory.doorRequired.find(key);
        return it != memory.doorRequired.end() && it->second;
    }
    int count(BetaEventKind kind) const { return static_cast<int>(events(kind).size()); }
    std::vector<std::string> lines() const { return diagnostics.lines(); }

    // Answers the open choice as the dispatcher would: the policy first, then the ladder.
    void answerLeave() {
        const auto target = choice()->target;
        dispatcher.handleIntervention(InterventionAction::leave(std::nullopt, now()));
        ladder->resolveDoorOnLeave(target);
    }
    void answerContinue() {
        const auto target = choice()->target;
        dispatcher.handleIntervention(
            InterventionAction::continueIntentionally("reply", now(), 600));
        ladder->resolveDoorOnContinue(target);
    }
    void answerWrongCall() {
        const auto target = choice()->target;
        dispatcher.handleIntervention(InterventionAction::wrongCall(now()));
        ladder->rollBackForWrongCall(target, now());
    }

    struct Published {
        std::string label;
        double conf = 0;
        std::string source;
    };

    bool watching = false;
    bool armed = true;
    double floor = 0.45;
    std::optional<std::string> gatingMode;
    MemoryLog diagnostics;
    // The running applications sample owners resolve against; empty unless a test adds some.
    SimulatedWorkspace workspace;
    std::optional<Published> published;
};

}  // namespace lumivex::testing
