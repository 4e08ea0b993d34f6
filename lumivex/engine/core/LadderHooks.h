#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "lumivex/engine/core/VerdictSource.h"
#include "lumivex/history/StoredScopedState.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/text/NativeResult.h"
#include "lumivex/platform/text/Uuid.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

class DispatchLadderHooks;

// One verdict for the engine: what was seen, where it came from and under which observation.
// The intake makes every verdict through `make` or `ofRule`.
struct LadderVerdict {
    std::string label = {};
    double conf = 0;
    VerdictSource source = VerdictSource::rule;
    bool confirmed = false;
    std::optional<std::map<std::string, double>> probs = {};
    std::optional<CoarseOpinion> coarse = {};
    std::string app = {};     // the application's name
    std::string domain = {};  // empty when none
    std::optional<std::string> bundleIdentifier = {};
    std::optional<Uuid> exactRuleID = {};
    // When given, the verdict counts only while this is the current generation.
    std::optional<std::uint64_t> generation = {};
    std::optional<Date> capturedAt = {};  // the receipt time when absent
    Date receivedAt = {};
    // A browser's window and its title as the read began, where the window system tells them:
    // a door is raised on the read only while that page is still the one in front.
    std::optional<Workspace::FrontTab> readOf = {};

    // What a verdict is about: the application, the page's host (empty when none), the read's
    // generation and its capture and receipt times.
    struct Seen {
        std::string app = {};
        std::string domain = {};
        std::optional<std::string> bundleIdentifier = {};
        std::optional<std::uint64_t> generation = {};
        std::optional<Date> capturedAt = {};
        Date receivedAt = {};
    };

    // A judgement of what was seen, from `source`.
    static LadderVerdict make(VerdictSource source, NativeResult judgement, Seen seen,
                              std::optional<Uuid> exactRuleID = std::nullopt) {
        return LadderVerdict{.label = std::move(judgement.label),
                             .conf = judgement.conf,
                             .source = source,
                             .confirmed = judgement.confirmed,
                             .probs = std::move(judgement.probs),
                             .coarse = std::move(judgement.coarse),
                             .app = std::move(seen.app),
                             .domain = std::move(seen.domain),
                             .bundleIdentifier = std::move(seen.bundleIdentifier),
                             .exactRuleID = exactRuleID,
                             .generation = seen.generation,
                             .capturedAt = seen.capturedAt,
                             .receivedAt = seen.receivedAt};
    }
    // A rule's verdict: its label, certain and confirmed.
    static LadderVerdict ofRule(std::string label, Seen seen,
                                std::optional<Uuid> exactRuleID = std::nullopt) {
        return make(VerdictSource::rule,
                    NativeResult{.label = std::move(label),
                                 .conf = 1.0,
                                 .confirmed = true,
                                 .probs = std::nullopt,
                                 .coarse = std::nullopt},
                    std::move(seen), exactRuleID);
    }
};

// One sample for the Always on check.
struct AmbientSample {
    std::string label = {};
    double conf = 0;
    bool confirmed = false;
    VerdictSource source = VerdictSource::rule;
    std::optional<std::map<std::string, double>> probs = {};
    std::optional<CoarseOpinion> coarse = {};
    std::string domain = {};
    std::optional<std::string> bundleIdentifier = {};
    std::optional<TargetIdentity> sample = {};
    Date capturedAt = {};
    Date receivedAt = {};
};

// The attention ladder as the engine's core, tick and intake call it. Main loop only.
class LadderHooks {
  public:
    virtual ~LadderHooks() = default;

    // The single entry for a verdict.
    virtual void record(const LadderVerdict& verdict) = 0;
    // The Always on decision for one sample; returns a diagnostics line.
    virtual std::string ambientCheck(const AmbientSample& sample) = 0;
    // One step of the ladder per tick, at the wall-clock time.
    virtual void advanceAmbientLadder(Date at) = 0;
    // Time spent paused, stopped, locked or asleep must not count as attention.
    virtual void suspendAttentionRuns() = 0;
    // What was observed no longer stands: the door evidence of the last strong sample is
    // forgotten.
    virtual void forgetDoorEvidence() = 0;
    // The history was deleted: the door evidence goes, and the ladder memory the removed row
    // kinds stood for.
    virtual void historyDeleted(const std::set<StoredScopedState::Kind>& kinds) = 0;
    // The launch restore of the ladder's stored rows: contacts of the last hour and door latches
    // (a latch idle for longer than the latch limit is dropped with a door-expired event).
    virtual void restoreStoredRows(Date now) = 0;
    // The ladder's answer operations for the intervention dispatcher; none when this ladder
    // keeps no door bookkeeping.
    virtual DispatchLadderHooks* dispatchAnswers() { return nullptr; }
    // Whether the open door-surface choice may be drawn now (`alreadyVisible`: or stay drawn).
    // A ladder that keeps no door evidence refuses nothing.
    virtual bool mayPresentDoor(bool alreadyVisible) const {
        (void)alreadyVisible;
        return true;
    }
    // Whether a page's address (with its application) alone settles what the ladder makes of it,
    // so that the intake need not wait for its text. A ladder without exact rules settles
    // nothing by address.
    virtual bool settledByAddress(std::string_view host,
                                  const std::optional<std::string>& bundleIdentifier) const {
        (void)host;
        (void)bundleIdentifier;
        return false;
    }
    // Another application came to the front (none: nothing is in front): a page left in place
    // is left. A ladder that keeps no door bookkeeping does nothing.
    virtual void frontmostChanged(std::optional<std::int32_t> pid, Date at) {
        (void)pid;
        (void)at;
    }
};

}  // namespace lumivex
