#pragma once

#include <map>
#include <optional>
#include <string>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/ScreenCapture.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/present/InterventionEngine.h"
#include "lumivex/present/door/DadiWindowStage.h"
#include "lumivex/present/door/DoorKeys.h"
#include "lumivex/present/door/DoorOverlay.h"
#include "lumivex/present/door/DoorPresenter.h"

namespace lumivex {

// The small "Back in" panel of a grant's last seconds, as the overlay drives it.
class DoorChipPanels {
  public:
    virtual ~DoorChipPanels() = default;
    // Shows the chip at `frame` (140 × 34 points), in front of everything.
    virtual void show(const Rect& frame) = 0;
    virtual void close() = 0;
    virtual bool shown() const = 0;
};

// The door on the veil stage: decides whether the door may be drawn now and on which display,
// hides a door whose window lost the front and shows it again, holds the door's keys and shows
// the chip of a grant's last seconds while no door is up. Main loop only.
class VeilDoorOverlay final : public DoorOverlay {
  public:
    struct Environment {
        DoorPresenter& presenter;
        const InterventionEngine& engine;
        DadiWindowStage& stage;
        DoorChipPanels& chip;
        MainLoop& loop;
        const Workspace& workspace;
        const ScreenCapture& capture;
        const Displays& displays;
        DiagnosticsLog& diagnostics;
    };

    static constexpr TimeInterval kMinimumShownBeforeHide = 3;
    static constexpr TimeInterval kHiddenBeforeReshow = 5;
    static constexpr int kMissedAnchorsBeforeHide = 2;
    // How soon a door raised but not yet drawn asks again. The evidence a door needs lasts from a
    // read's answer to the start of the next read; the re-anchoring ticks keep the reads' own
    // pace and can keep falling between them.
    static constexpr TimeInterval kUndrawnRecheck = 0.25;
    static constexpr TimeInterval kSpaceHold = 1.0;
    // A Space release unmarked as a repeat ends the hold only when no press follows this soon.
    // X11 repeats a held key as a release and a press a few milliseconds apart, and the toolkit
    // marks the pair as a repeat only when both have arrived as it reads the release: on a busy
    // machine it often has not.
    static constexpr TimeInterval kSpaceReleaseGrace = 0.1;
    // The door takes keys once its answers have appeared (DoorEntrances.h): a key pressed as it
    // comes up was meant for the window it covers.
    static TimeInterval keysAfter(bool reduceMotion);
    // How long a key that answered the door is swallowed on its events alone: the stage keeps the
    // keyboard (and stays, faded out) until the key is released, so that no repeat reaches the
    // window behind. Past it, the stage lets go unless the keyboard itself says the key is still
    // down (a release this loop never saw ends it; a key held on does not).
    static constexpr TimeInterval kAnswerKeyLimit = 10;
    static constexpr double kChipWidth = 140;
    static constexpr double kChipHeight = 34;
    static constexpr double kChipInset = 20;

    explicit VeilDoorOverlay(Environment environment);
    ~VeilDoorOverlay() override;

    void update() override;
    void teardown() override;

    // The key monitor: true when the door took the event.
    bool handleKey(const DoorKeyEvent& event);

    bool presenting() const { return presenting_; }
    // Whether the door takes keys now: shown, and its answers have appeared.
    bool takesKeys() const;
    // Whether the key that answered the door is still down and swallowed.
    bool holdingAnswerKey() const { return answerKey_.has_value(); }
    bool spaceHoldRunning() const {
        return spaceHold_.isActive() || spaceReleased_.isActive() || spaceHoldDue_;
    }
    const std::optional<Date>& hiddenAt() const { return hiddenAt_; }

    // Where the chip goes on `screen`: 20 points in from the top right of its visible area.
    static Rect chipFrame(const ScreenInfo& screen);

  private:
    void show(const std::optional<ScreenInfo>& screen);
    void hide(bool immediate);
    void registerMissedAnchor();
    // The open door's target; empty without one.
    std::string openTarget() const;
    // The drawn door was taken down now: it waits before it is drawn again.
    void noteHidden();
    void showChip();
    void closeChip();
    void startSpaceHold();
    void releaseSpaceHold();
    void cancelSpaceHold();
    void completeSpaceHold();
    // The key that answered the door is swallowed until it is released.
    void keepAnswerKey(int code, int nativeCode);
    void answerKeyEvent(const DoorKeyEvent& event);
    // A release of the key that answered has waited out its grace: it ends the key's hold unless
    // the keyboard says the key is still down.
    void answerReleaseDue();
    void answerLimitDue();
    void endAnswerKey();
    // Whether the event is of a key that was down before the door took keys; such a key is
    // swallowed until it is released.
    bool staleKey(const DoorKeyEvent& event, int code);
    std::optional<ScreenInfo> guardedScreen() const;
    std::string identityText(bool nilWithoutIdentity) const;
    void log(const std::string& line) const { env_.diagnostics.append(line); }

    // The window manager activated `pid`'s window: a door up over another's window goes at once.
    void otherWindowActivated(std::int32_t pid);
    // The door's own window (or another of its process's) was activated under the drawn door:
    // the keyboard comes back to the door at once, so no key reaches the page under it.
    void keyboardBackToDoor();

    Environment env_;
    Subscription activated_;
    bool presenting_ = false;
    TaskHandle spaceHold_;
    TaskHandle spaceReleased_;   // a release waiting out the grace
    bool spaceHoldDue_ = false;  // the second passed while a release waited
    int spaceCode_ = 0;          // the key holding the Space hold
    int spaceNative_ = 0;        // its desktop's own code
    // Keys pressed before the door took keys, with when they were released (none: still down).
    std::map<int, std::optional<Date>> staleKeys_;
    std::optional<int> answerKey_;  // the key that answered the door, while it is down
    int answerNative_ = 0;          // its desktop's own code; 0 unknown
    TaskHandle answerReleased_;     // its release waiting out the grace
    TaskHandle answerLimit_;
    TaskHandle recheck_;
    std::optional<Date> shownAt_;
    std::optional<Date> hiddenAt_;
    std::string hiddenFor_;  // the target of the door hidden at `hiddenAt_`
    int missedAnchors_ = 0;
    bool loggedMissingAnchor_ = false;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
