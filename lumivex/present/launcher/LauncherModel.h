#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/model/FocusWording.h"
#include "lumivex/model/GuardMode.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/launcher/BoundaryEditor.h"
#include "lumivex/present/launcher/LauncherHost.h"
#include "lumivex/present/launcher/LauncherSentence.h"
#include "lumivex/present/launcher/LoopMotion.h"
#include "lumivex/present/launcher/ModeListing.h"
#include "lumivex/present/launcher/RunningLinks.h"
#include "lumivex/present/launcher/RunningReadout.h"
#include "lumivex/present/launcher/StructureBar.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::launcher {

// Home's Focus launcher and the running Focus's readout: what they show and every decision they
// make. The launcher opens beside the moon, names the selected mode, lists the others, shapes the
// selected mode's structure through three editable numbers, takes a task and starts the Focus;
// while a Focus runs it shows where the Focus stands, with links acting on it and, at a block's
// edge, the choices with their editable minutes. Its parts hold what they name: the sentence and
// its numbers (`sentence()`), the block-edge minutes (`boundary()`) and the running Focus's
// readout (`readout()`); they tell through this model's `changed`. Widgets draw it and forward
// input. Main loop only.
class LauncherModel {
  public:
    static constexpr std::string_view kLauncherOpenedKey = "nurture.launcherOpened.v1";
    static constexpr std::string_view kRulesLink = "lumivex://rules";
    // The readout ticks this often while it shows.
    static constexpr TimeInterval kReadoutTick = 1.0;
    static constexpr double kDragPointsPerStep = 8.0;

    struct Environment {
        Intent& intent;
        CommitmentPolicy& policy;
        LauncherHost& host;
        LauncherShell& shell;
        UserDefaults& defaults;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
    };

    explicit LauncherModel(Environment environment);
    LauncherModel(const LauncherModel&) = delete;
    LauncherModel& operator=(const LauncherModel&) = delete;
    ~LauncherModel();

    // The launcher's fixed words, localised.
    struct Texts {
        std::string modesLabel;  // screen-reader name of the mode list
        std::string moreHint;    // the more menu
        std::string editModes;   // the Edit modes link and its screen-reader name
        std::string editModesHint;
        std::string rulesAction;  // the heading's named screen-reader action
        std::string taskPrompt;   // the task field's placeholder
        std::string taskLabel;
        std::string taskHint;
        std::string typingHint;     // screen-reader hint of a number being typed
        std::string minutesSuffix;  // " min" after block-edge minutes
    };
    Texts texts() const;
    const Localizer& localizer() const { return env_.localizer; }

    // ---- Opening and closing ----
    bool isOpen() const { return open_; }
    // Whether the last opening or closing should move with the launcher motion.
    bool lastChangeAnimated() const { return animated_; }
    bool launcherOpened() const { return launcherOpened_; }
    bool openedFromKeyboard() const { return openedFromKeyboard_; }
    // Refused while a choice is open on the veil or the notch.
    void openLauncher();
    void closeLauncher(bool animated);
    // Escape on Home: ends typing of a number, else of block-edge minutes (keeping what was
    // typed), else closes the launcher. False when there was nothing to do here.
    bool escape();

    // The engine's state: the column shows the launcher while idle, else the readout.
    AppState engineState() const { return env_.host.state(); }

    // ---- Heading and modes ----
    const GuardMode& activeMode() const;
    // The host's running name while a Focus runs, else the selected mode's.
    std::string headingName() const;
    // The contract line, and the "Rules" link after it while idle.
    std::string contractText() const;
    std::optional<std::string> contractLink() const;
    std::string headingAccessibleLabel() const;
    std::string headingAccessibleValue() const;
    // The selected mode's summary: the heading's tooltip and hint.
    std::string summary(const GuardMode& mode) const;

    struct ModeRow {
        std::string id;
        std::string name;
        std::string icon;
        std::string detail;  // the contract when lit, else the category count
        std::string accessibleLabel;
        std::string summary;  // tooltip and hint
        bool lit = false;
        bool operator==(const ModeRow&) const = default;
    };
    ModeListing listing() const;
    std::vector<ModeRow> modeRows() const;
    // "2 more…" for the more menu; none without hidden modes.
    std::optional<std::string> moreLabel() const;
    const std::optional<std::string>& focusedModeID() const { return focusedModeID_; }
    const std::optional<std::string>& hoveredModeID() const { return hoveredModeID_; }
    void setFocusedModeID(std::optional<std::string> id);
    void setHoveredModeID(std::optional<std::string> id);
    // Leaving a row clears the hover only when it still names that row.
    void leaveModeRow(const std::string& id);
    // Moves keyboard focus among the visible rows, stopping at either end.
    void moveCandidate(int offset);
    void select(const std::string& modeID);
    // Closes the launcher and opens Rules (the contract's link, the heading's action, Edit modes).
    void openRules();

    // ---- Sentence and numbers ----
    LauncherSentence& sentence() { return sentence_; }
    const LauncherSentence& sentence() const { return sentence_; }

    // ---- Task and Start ----
    const std::string& task() const { return focus_; }
    void setTask(std::string text);
    CommitmentSource source() const { return source_; }
    const std::optional<std::string>& armingMessage() const { return armingMessage_; }
    std::string startLabel() const;
    // Start or Return in the task field.
    void startFromPage();

    // ---- The running Focus ----
    const RunningReadout& readout() const { return readout_; }
    // Each page's links, and the closed page's block-edge minutes, take keyboard focus only while
    // that page shows.
    bool takesFocus(const RunningLink& link) const { return link.onClosedPage != open_; }
    // Runs a link's action; a block-edge answer keeps the minutes still being typed first.
    void perform(const RunningLink& link);

    // ---- Block-edge minutes ----
    BoundaryEditor& boundary() { return boundary_; }
    const BoundaryEditor& boundary() const { return boundary_; }

    // ---- Motion ----
    void setReduceMotion(bool reduceMotion) { reduceMotion_ = reduceMotion; }
    bool reduceMotion() const { return reduceMotion_; }
    // A selected mode's name travelling from its row into the heading while the name it replaces
    // travels down into the list, each keeping its centre on the way. Under Reduce Motion the
    // names do not travel: the heading fades from one name to the other.
    struct NameMove {
        std::string selected;
        std::string previous;
        bool travels = true;
        bool operator==(const NameMove&) const = default;
    };
    // While the move runs.
    const std::optional<NameMove>& nameMove() const { return nameMove_; }
    double nameMoveProgress() const { return nameMotion_.progress(); }
    // The column turning between the launcher and the readout as the engine leaves or returns to
    // idle: what leaves fades out while what comes fades in.
    struct ContentSwitch {
        bool toReadout = false;
        bool operator==(const ContentSwitch&) const = default;
    };
    // While the switch runs.
    const std::optional<ContentSwitch>& contentSwitch() const { return contentSwitch_; }
    double contentSwitchProgress() const { return switchMotion_.progress(); }
    enum class MotionKind { nameMove, contentSwitch };
    // The motion that `Change::motionStart` announces.
    MotionKind startingMotion() const { return startingMotion_; }

    // ---- Observing ----
    // `Change::state` after anything shown changed; `Change::clock` every second while the
    // readout shows (only its time texts and bar move); `Change::motionStart` as a motion begins,
    // before what it moves changes on screen, so a widget can note where things stood; then
    // `Change::motion` on every frame of it and once as it ends.
    const Signal<Change>& changed() const { return changed_; }

  private:
    void notify();
    // The store tells before it changes: redraw on the loop's next turn, once per turn.
    void intentWillChange();
    void hostChanged();
    void updateTicker();
    void switchContent(bool toReadout);
    Date now() const { return env_.loop.now(); }

    Environment env_;
    Signal<Change> changed_;
    MotionKind startingMotion_ = MotionKind::nameMove;
    std::vector<Subscription> subscriptions_;
    TaskHandle ticker_;

    // Opening and the mode list.
    bool open_ = false;
    bool animated_ = false;
    bool openedFromKeyboard_ = false;
    bool launcherOpened_ = false;
    std::optional<std::string> focusedModeID_;
    std::optional<std::string> hoveredModeID_;

    RunningReadout readout_;
    LauncherSentence sentence_;
    BoundaryEditor boundary_;

    // Task and Start.
    std::string focus_;
    CommitmentSource source_ = CommitmentSource::newTask;
    std::optional<std::string> armingMessage_;

    // What the engine last published, to notice its changes.
    AppState lastState_ = AppState::idle;
    std::optional<FocusIntervalKind> lastKind_;
    bool refreshPosted_ = false;

    // Motion.
    bool reduceMotion_ = false;
    std::optional<NameMove> nameMove_;
    LoopMotion nameMotion_;
    std::optional<ContentSwitch> contentSwitch_;
    LoopMotion switchMotion_;

    Lifetime lifetime_;  // last, so posted work stops first
};

}  // namespace lumivex::launcher
