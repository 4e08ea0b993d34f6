#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lumivex/engine/policy/GrantStreakClock.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/ScreenCapture.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/InterventionEngine.h"
#include "lumivex/present/door/DoorCopy.h"
#include "lumivex/present/door/DoorKeys.h"
#include "lumivex/present/door/DoorOverlay.h"

namespace lumivex {

struct DoorWording;

// The door: turns the engine's open door-surface choice into the card to draw, and the person's
// answers into intervention actions. It never decides when a door is due. It also shows the
// practice door, whose answer goes to a callback instead of the engine. Main loop only.
class DoorPresenter {
  public:
    struct Environment {
        InterventionEngine& engine;
        MainLoop& loop;  // timers and the wall clock of every answer
        const Localizer& localizer;
        DiagnosticsLog& diagnostics;
        const Workspace& workspace;
        const ScreenCapture& capture;
        const Displays& displays;
    };

    static constexpr std::int64_t kGrantMinutes = 10;
    static constexpr TimeInterval kGrantLength = 600;
    static constexpr TimeInterval kReanchorInterval = 2.0;
    // How long a new door's line on a tab closed by the browser's key waits for the first look
    // at the browser before it shows the safe line.
    static constexpr TimeInterval kFirstLookWait = 2.0;
    static constexpr TimeInterval kChipInterval = 1.0;
    static constexpr std::int64_t kChipSeconds = 10;

    // The card with its three answers.
    struct Card {
        InterventionTarget target;
        std::string headline;
        std::string reasonLine;
        bool ruleSourced = false;  // the target is an exact site or app rule
        std::int64_t grantMinutes = kGrantMinutes;
        ContinueFriction friction = ContinueFriction::click;
        std::optional<std::int64_t> heldMinutes;  // left of a running hold, at least 1
        bool operator==(const Card& o) const {
            return target.rawValue == o.target.rawValue &&
                   target.presentationLabel == o.target.presentationLabel &&
                   target.ruleID == o.target.ruleID && headline == o.headline &&
                   reasonLine == o.reasonLine && ruleSourced == o.ruleSourced &&
                   grantMinutes == o.grantMinutes && friction == o.friction &&
                   heldMinutes == o.heldMinutes;
        }
    };
    // The typed-reason strip that stands in for the card before a third Continue in a day.
    struct TypedReason {
        InterventionTarget target;
        std::int64_t minutes = kGrantMinutes;
        std::optional<std::string> validation;  // the refusal under the field
        bool operator==(const TypedReason& o) const {
            return target.rawValue == o.target.rawValue &&
                   target.presentationLabel == o.target.presentationLabel &&
                   target.ruleID == o.target.ruleID && minutes == o.minutes &&
                   validation == o.validation;
        }
    };
    using CardState = std::variant<Card, TypedReason>;

    enum class PracticeAnswer { leave, continued };
    // How an answer was given; named in the diagnostics lines.
    enum class InputSource { button, returnKey, escape, space, hold };
    static std::string_view name(InputSource source);

    explicit DoorPresenter(Environment environment);
    ~DoorPresenter();
    DoorPresenter(const DoorPresenter&) = delete;
    DoorPresenter& operator=(const DoorPresenter&) = delete;

    // The door on screen, once it exists; it is told to update as the door changes.
    void setOverlay(DoorOverlay* overlay) { overlay_ = overlay; }

    // ---- State (read by the overlay and the door views) ----
    // What the door shows; none when no door is up.
    const std::optional<CardState>& card() const { return card_; }
    // The typed-reason field's text.
    const std::string& intentionalUseText() const { return intentionalUseText_; }
    // Seconds left of the running grant while they are 1 to 10.
    std::optional<std::int64_t> chipSecondsLeft() const { return chipSecondsLeft_; }
    bool practicing() const { return static_cast<bool>(practice_); }
    // Whether Leave can close a browser tab on this desktop (true unless told otherwise); the
    // Leave lines, the practice door's among them, say what Leave does here.
    void setTabsClose(bool close) { tabsClose_ = close; }
    bool tabsClose() const { return tabsClose_; }
    // The application whose window the door guards, resolved against the running applications.
    const std::optional<TargetIdentity>& guardedIdentity() const { return guardedIdentity_; }
    // The screen chosen for the practice door.
    const std::optional<ScreenInfo>& practiceHero() const { return practiceHero_; }
    // The current card's Leave button title and the line that says what Leave does; empty
    // without a card.
    std::string leaveLabel() const;
    std::string leaveDisclosure() const;
    // Whether the line is ready to be read: false while a new door's first look at the browser
    // has not answered (for at most kFirstLookWait), so that the line shown is never one the
    // look is about to change.
    bool leaveDisclosureReady() const;
    // Every word of the card or strip shown (`DoorWording.h`), with the keyboard hint for the
    // control the keyboard is on; empty without a card.
    DoorWording wording(DoorControl focus = DoorControl::none) const;
    // Whether Space is held down for the card's held Continue: the card shows that Continue
    // pressed, with the keyboard's ring on it, until the key is let go or the hold completes.
    bool spaceHeld() const { return spaceHeld_; }
    // Told after any of the above changed.
    const Signal<Change>& changed() const { return changed_; }

    // ---- Input ----
    void leave(InputSource source);
    // Continue on the card: a click, a completed one-second press, or Space held.
    void requestContinue(InputSource source);
    // The typed-reason field, both ways.
    void setIntentionalUseText(std::string text);
    void confirmTypedContinue();
    // Back on the typed-reason strip: nothing is sent, the card comes back.
    void backFromTypedReason();
    void wrongCall();
    // The overlay's Space hold began or ended.
    void setSpaceHeld(bool held);
    // Rebuilds the card from the engine's phase.
    void refresh();
    void presentPractice(std::string subject, std::function<void(PracticeAnswer)> onAnswer);
    void dismissPractice();
    void teardownSurfaces();

    // ---- The Continue history ----
    // The door's grants on the key in the current day's window, as the engine counts them.
    std::int64_t currentTypedTierCount(const std::string& key) const;

  private:
    const InterventionContext* currentContext() const;
    void resolveGuardedIdentity();
    // The engine kept new evidence of the target's window: the open door on it may be drawn now.
    void doorEvidenceKept(const InterventionTarget& target);
    // Asks the engine what Leave would do to the guarded page's tab now; the answer changes the
    // Leave line when it differs.
    void previewLeave();
    void startReanchoring();
    void stopReanchoring();
    void grant(std::string reason);
    void answerPractice(PracticeAnswer answer);
    void observeIntentionalUse(const std::optional<IntentionalUseStatus>& status);
    void updateChip();
    void log(std::string_view line) const;
    void updateOverlay() const {
        if (overlay_) overlay_->update();
    }
    void setCard(std::optional<CardState> card);
    void setText(std::string text);
    // Whether the card's tab would be closed by the browser's own key, as a look at the browser
    // decides.
    bool closesByKey() const;
    void forgetLeavePreview();
    void setChip(std::optional<std::int64_t> seconds);

    Environment env_;
    DoorOverlay* overlay_ = nullptr;
    std::optional<CardState> card_;
    std::string intentionalUseText_;
    std::optional<std::int64_t> chipSecondsLeft_;
    std::function<void(PracticeAnswer)> practice_;
    bool tabsClose_ = true;
    bool spaceHeld_ = false;
    std::optional<ScreenInfo> practiceHero_;
    std::optional<TargetIdentity> guardedIdentity_;
    // What the last preview found of the guarded page's tab: none until one answers, or where
    // Leave does not close tabs by key.
    std::optional<TabVerdict> leaveVerdict_;
    bool leavePreviewed_ = false;
    bool firstLookOver_ = false;  // kFirstLookWait passed without an answer
    TaskHandle firstLookTimer_;
    TaskHandle reanchorTimer_;
    TaskHandle chipTimer_;
    Signal<Change> changed_;
    Subscription phaseSubscription_;
    Subscription grantSubscription_;
    Subscription evidenceSubscription_;
    Lifetime lifetime_;  // last: dies first, so no posted task or timer outlives the presenter
};

}  // namespace lumivex
