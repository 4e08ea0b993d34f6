#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivex/engine/core/ConfidencePolicy.h"
#include "lumivex/engine/core/DoorEvidence.h"
#include "lumivex/engine/core/LadderHooks.h"
#include "lumivex/engine/ladder/AttentionRun.h"
#include "lumivex/engine/ladder/LadderDispatcher.h"
#include "lumivex/engine/ladder/LadderMemory.h"
#include "lumivex/engine/ladder/LadderRows.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/StoredScopedState.h"
#include "lumivex/model/Category.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/time/Calendar.h"

namespace lumivex {

struct AddressRules;

class BetaEventStore;

class Intent;

// Categories of the vocabulary, in its order, each at most once: held in place, so that reading a
// mode's categories on every verdict allocates nothing.
class CategoryList {
  public:
    // Past the vocabulary's size a name is dropped: no list of distinct categories gets there.
    void push_back(std::string_view category) {
        if (size_ < items_.size()) items_[size_++] = category;
    }
    const std::string_view* begin() const { return items_.data(); }
    const std::string_view* end() const { return items_.data() + size_; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }

  private:
    std::array<std::string_view, kCategoryVocabulary.size()> items_{};
    std::size_t size_ = 0;
};

// The attention ladder: turns the stream of verdicts into doors for Always on and the running
// Focus. This class holds its bookkeeping over the `LadderMemory` its owner gives it: ladder keys,
// door evidence and observed hosts, the stored memory rows (contacts, latches, exemptions) and the
// attention runs. Raising doors, the admission of strong samples, the verdict intake and the
// per-tick step build on these. Main loop only.
class AttentionLadder {
  public:
    struct Environment {
        LadderMemory& memory;
        BetaEventStore& store;
        const Intent& intent;
        LadderDispatcher& dispatcher;
        // The user's calendar: days for the midnight reset of banked time.
        const Calendar& calendar;
        // The engine's clock.
        std::function<Date()> clock;
        // The engine's sampling interval in seconds.
        std::function<TimeInterval()> interval;
        // The observation generation in progress.
        std::function<std::uint64_t()> observationGeneration;
        // The process the current observation generation reads, if known.
        std::function<std::optional<std::int32_t>()> observationSourcePid;
        // The frontmost application's process id, none without one.
        std::function<std::optional<std::int32_t>()> frontmostProcessID;
        // Told after each write to the store, so that a storage warning reaches the engine's
        // health. May be empty.
        std::function<void()> afterStoreWrite = {};
        // Whether the engine's state is watching a Focus. Empty: never.
        std::function<bool()> watching = {};
        // Whether Always on is armed. Empty: never.
        std::function<bool()> ambientArmed = {};
        // The engine's published confidence floor. Empty: the native tier's floor.
        std::function<double()> confidenceFloor = {};
        // The mode whose categories and rules gate the running Focus. Empty: none.
        std::function<std::optional<std::string>()> gatingModeID = {};
        // The diagnostics line log for the escalation's two lines. May be null.
        DiagnosticsLog* diagnostics = nullptr;
        // The running applications a sample's window owner is resolved against when no source
        // process is known. Null: the owner is kept as the sample gave it.
        const Workspace* workspace = nullptr;
        // Publishes the re-judged verdict (label, confidence, source, application) while a
        // Focus is watched. May be empty.
        std::function<void(const std::string&, double, const std::string&, const std::string&)>
            publishVerdict = {};
    };

    // Why a door is raised.
    using DoorTrigger = DadiReason;

    static constexpr TimeInterval kContactWindow = 60;
    static constexpr TimeInterval kOwedWindow = 3600;
    static constexpr TimeInterval kLeaveSettlingWindow = 5;
    static constexpr TimeInterval kDischargeDelay = 600;
    static constexpr TimeInterval kRunawaySpacing = 120;
    static constexpr int kRunawayRaisesPerDay = 12;
    static constexpr double kFamilyMassThreshold = 0.35;
    static constexpr double kFamilyBestMinimum = 0.1;

    explicit AttentionLadder(Environment environment);
    AttentionLadder(const AttentionLadder&) = delete;
    AttentionLadder& operator=(const AttentionLadder&) = delete;

    LadderMemory& memory() const { return env_.memory; }

    // ---- Keys ----
    // The key of a target; the rule kind comes from `Intent`.
    std::string ambientKey(const InterventionTarget& target) const;
    // The key of a stored scope (used by the launch restore).
    std::string targetForKeyScope(const EventScope& scope) const;

    // ---- Door evidence and observed hosts ----
    // The door evidence when it is about `target`, of the current observation generation, from
    // the process being observed while it is frontmost (skipped when none is known), and
    // captured between 1 s after and 5 s before `now`.
    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                    Date now) const;
    // The same evidence where the ladder holds it; none when it is not current.
    const DoorEvidence* heldDoorEvidence(const InterventionTarget& target, Date now) const;
    // Whether the door for `target` may be shown (or stay shown). A window owner must be
    // frontmost and must not be this process; a door already up stays while its own panel is in
    // front.
    bool doorPresentationEligible(const InterventionTarget& target, Date now,
                                  std::optional<std::int32_t> frontmostPid, std::int32_t ownPid,
                                  bool alreadyVisible) const;
    // The later end of a running grant or Leave hold for the target; none when neither runs.
    std::optional<Date> periodEnd(const InterventionTarget& target, Date now) const;
    // The hosts the target was seen on while its grant or hold runs; an entry whose end has
    // come is dropped.
    std::set<std::string> hostsObserved(const InterventionTarget& target, Date now);
    // Moves the end of the target's entry, keeping its hosts; nothing without an entry.
    void restampObservedHosts(const InterventionTarget& target, Date until);

    // ---- Memory and stored rows ----
    // Stamps a ladder event (a door raised or resolved) unless the key's last guarded identity
    // is exempt.
    void noteLadderEvent(const std::string& key, Date at);
    // Whether a wrong call exempts this key on this identity at `at`. The cache answers first;
    // otherwise the stored row does, and fills the cache. Expired entries and rows are removed.
    bool isExempt(std::string_view key, std::string_view identity, Date at);
    void persistLadderContact(std::string_view key, Date at);
    void persistDoorLatch(std::string_view key, Date raisedAt, Date lastActivityAt);
    // `exemption` is key + "|" + identity.
    void persistExemption(std::string_view exemption, Date at);
    void removeScopedState(StoredScopedState::Kind kind, const EventScope& scope);
    // Whole minutes since the key's last ladder event; 0 without one or for one in the future.
    int minutesSinceLadderEvent(const std::string& key, Date at) const;
    // The launch restore of leave memory and door latches (see `LadderRows::restore`).
    void restoreStoredRows(Date now);

    // ---- Attention runs ----
    // One weak sample for the key's run (created when missing, kept even when stale).
    AttentionRun::Disposition holdOpenWeak(const std::string& key, Date capturedAt,
                                           Date receivedAt);
    // One clean sample for the key's run, when it is open.
    void adviseOther(const std::string& key, Date capturedAt, Date receivedAt);
    // One clean sample for every open run except the key's (none: every open run).
    void adviseOtherRuns(std::optional<std::string_view> except, Date capturedAt, Date receivedAt);
    // Pause, stop, lock and sleep: no door evidence, no last sample; open runs stay open.
    void suspendAttentionRuns();
    // The tick's upkeep of one run at `now` (midnight reset, staleness close, drain).
    void maintainRun(AttentionRun& run, Date now) const;

    // ---- Raising doors ----
    // Raises a door for a new contact or an owed door (`freshTrigger`), or re-confirms a latched
    // one. `now` is the engine clock's time, `capturedAt` the sample's capture time.
    void raiseOrConfirmDoor(const std::string& key, const InterventionTarget& target,
                            DoorTrigger trigger, bool freshTrigger, Date now, Date capturedAt);
    // With a door open for another target: when that door is not over its own window (the
    // window in front is another one) and this target's door would go ahead, the open door ends
    // as an unanswered door ends at its deadline. True when the policy is free for this door.
    bool endUndrawnDoor(const InterventionTarget& target, bool freshTrigger, Date now);
    // Whether a raise for the target would reach the policy now: no grant for it, no Leave
    // settling, the runaway fuse open (fresh raises) and current evidence of its window.
    bool raiseWouldGoAhead(const InterventionTarget& target, bool freshTrigger, Date now) const;
    // The open door that came with a hold's re-close: the hold put its page away (or hid its
    // window) as the door was raised. It is about a page put away on purpose, so it is drawn
    // wherever the person is and stays until it is answered. None for any other door.
    const InterventionContext* reclosedDoor() const;
    // Whether the read behind `evidence` was taken of another page than the one its browser
    // window shows now (the front tab changed or another window came up as the read ran).
    bool readOfAnotherPage(const DoorEvidence& evidence) const;
    // The open door follows its page: it ends, as when its target leaves, once the page it was
    // raised on is no longer shown (its window gone or hidden, another title in its window where
    // no host tells the page, another host read of its window). Only evidence about that page
    // counts: while the window system shows the door's window in front with the title it had,
    // or shows another window of the browser above it, the door stays. A re-closed door stays
    // until answered. `why` goes into the log line.
    void endDoorOffItsPage(const std::string& why, Date now);
    // Checks the open door's page against the window system's front window of its process.
    void followDoorPage(Date now);
    // Checks the open door's page against the host a read of its process found now.
    void followDoorPage(const std::string& hostNow);
    // Another application came to the front (the door's own panel aside): the pages left in
    // place by other processes are forgotten.
    void frontmostChanged(std::optional<std::int32_t> pid, Date now);
    // The doors raised for the target's scope on the calendar day of `at`.
    int doorRaisesToday(const InterventionTarget& target, Date at) const;
    // Hands the match to the policy; true when the policy now shows it on the door. The door
    // goes up on `evidence` where given, else on the current door evidence.
    bool escalateDoor(const InterventionTarget& target, DadiReason reason, Date at,
                      const DoorEvidence* evidence = nullptr);
    // The outcome window's return, when its target is the one met again.
    void noteTargetReturned(const InterventionTarget& target, Date capturedAt, Date now);
    // The bookkeeping of a door just raised for the key: the latch and its row, the raise's
    // times and identity, its event (none for a held target) and the ladder event.
    void latchRaisedDoor(const std::string& key, DoorTrigger trigger, bool held, Date now);
    // A page the person answered Leave on under a running hold, which Leave took off the
    // screen, shown again in front: the hold puts it away again with its door at once, without
    // waiting for a read of it.
    void meetHeldReturn(Date now);

    // ---- Strong samples ----
    // Decides whether a strong sample for a guarded key raises a door.
    void admitStrong(const std::string& key, const InterventionTarget& target,
                     std::string_view domain, const std::optional<std::string>& bundleIdentifier,
                     std::optional<TargetIdentity> sample, Date capturedAt, Date receivedAt,
                     DoorEvidence::Source evidenceSource = DoorEvidence::Source::observed,
                     std::optional<Workspace::FrontTab> readOf = std::nullopt);
    // Lets a grant whose end has come expire through the policy.
    void dueGrantCheck();

    // ---- Verdicts ----
    // The ladder's part of one current verdict (the engine has already checked its generation
    // and the front process): the Always on check, then, while a Focus is watched, the Focus
    // re-judgement and its observation.
    void record(const LadderVerdict& verdict);
    // The Always on decision for one sample; returns an empty diagnostics line.
    std::string ambientCheck(const AmbientSample& sample);
    // Whether the page's address alone settles what is made of it (see
    // `AddressRules::settledByAddress`), as the ladder stands now: the gating mode's exact rules
    // count only while a Focus is watched.
    bool settledByAddress(std::string_view host,
                          const std::optional<std::string>& bundleIdentifier) const;
    // The gating mode's exact rule for this window: an app rule first, then a site rule.
    std::optional<std::pair<std::string, InterventionTarget>> modeExactMatch(
        std::string_view domain, const std::optional<std::string>& bundleIdentifier) const;
    // The active mode's rule behind a "Blocked site" / "Blocked app" label.
    std::optional<InterventionTarget> exactRuleTarget(
        std::string_view label, std::string_view domain,
        const std::optional<std::string>& bundleIdentifier) const;
    // The guarded categories: Always on's, and while watching the gating mode's interrupted
    // ones, in vocabulary order. The names are the vocabulary's own.
    CategoryList guardedCategories(bool watching) const;
    // The gating mode's interrupted categories (Always on's among them), in vocabulary order;
    // none without a gating mode.
    CategoryList interruptedCategories() const;

    // ---- Tick and answers ----
    void advanceAmbientLadder(Date now);
    // Ends the key's latched door as when the person stays away from it: the open door goes
    // (its log line says `why`; empty where the caller wrote its own), the latch and its row.
    // The ladder event it stamps is at `lastHere`, when the person was last on the target, where
    // that is known and earlier; else at `now`.
    void resolveDoorDischarge(const std::string& key, const InterventionTarget& target, Date now,
                              std::string why = {}, std::optional<Date> lastHere = std::nullopt);
    // Whether the key's door is the open one and stands drawn before the person: the hold's door
    // after a re-close (drawn wherever the person is), or a door that may stay drawn now.
    bool doorStands(const std::string& key, Date now) const;
    void resolveDoorOnLeave(const InterventionTarget& target);
    void resolveDoorOnContinue(const InterventionTarget& target);
    void rollBackForWrongCall(const InterventionTarget& target, Date at);

  private:
    // An `AmbientSample` read in place, without copies of its parts.
    struct AmbientView {
        const std::string& label;
        double conf;
        bool confirmed;
        VerdictSource source;
        const std::map<std::string, double>* probs;
        const CoarseOpinion* coarse;
        const std::string& domain;
        const std::optional<std::string>& bundleIdentifier;
        // Lent for the check: the admission that keeps it as door evidence moves it out.
        std::optional<TargetIdentity>& sample;
        Date capturedAt;
        Date receivedAt;
        // The browser page the read was taken of: see `LadderVerdict::readOf`.
        const std::optional<Workspace::FrontTab>* readOf = nullptr;
    };
    // `guarded` are the guarded categories for `watching` (see `guardedCategories`).
    std::string ambientCheck(const AmbientView& sample, bool watching, const CategoryList& guarded);
    // The guarded categories given the gating mode's interrupted ones (none when not watching).
    CategoryList guardedAmong(const CategoryList& interrupted) const;

    // The exact rules as they stand for `watching`.
    AddressRules addressRules(bool watching) const;
    Date now() const { return env_.clock(); }
    TimeInterval interval() const { return env_.interval(); }
    RuleKindLookup ruleKindLookup() const;
    void storeWritten() const;
    double floor() const {
        return env_.confidenceFloor ? env_.confidenceFloor() : ConfidencePolicy::kNativeFloor;
    }
    bool isWatching() const { return env_.watching && env_.watching(); }
    void log(const std::string& line) const;
    void writeDoorEvent(BetaEventKind kind, const std::string& key, BetaEventSource source,
                        BetaEventOutcome outcome);
    // Clears the latch, the owed door, the raise time, the discharge deadline and the latch row.
    void unlatch(const std::string& key);
    // Whether the sample (the window read now) is the page left in place; none: not known.
    bool onLeftPage(const DoorEvidence& left, const std::optional<TargetIdentity>& sample) const;
    // Forgets the pages left in place that the window read now is not.
    void forgetLeftPages(const std::optional<TargetIdentity>& sample);
    // Forgets the pages left in place whose browser window shows another page now (its tab was
    // closed, another page came up in it): a read of that page again is a return to it.
    void forgetPagesNoLongerShown();
    // The target a key stands for.
    static InterventionTarget targetForKey(const std::string& key);
    // The tick's discharge of the key's latched door, with its log line.
    void discharge(const std::string& key, Date now);

    Environment env_;
    LadderRows rows_;
};

}  // namespace lumivex
