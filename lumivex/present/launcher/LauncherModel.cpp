#include "lumivex/present/launcher/LauncherModel.h"

#include "lumivex/model/GuardArming.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/present/launcher/ModeWording.h"

namespace lumivex::launcher {

const GuardMode& LauncherModel::activeMode() const {
    return env_.intent.activeMode();
}

LauncherModel::LauncherModel(Environment environment)
    : env_(environment),
      launcherOpened_(env_.defaults.boolean(kLauncherOpenedKey).value_or(false)),
      readout_({env_.intent, env_.host, env_.loop, env_.localizer, env_.calendar}),
      sentence_({env_.intent, env_.loop, env_.localizer, env_.calendar, [this] { notify(); }}),
      boundary_({env_.host, env_.localizer, [this] { notify(); }}),
      lastState_(env_.host.state()),
      nameMotion_(env_.loop),
      switchMotion_(env_.loop) {
    if (const auto& cycle = env_.host.focusCycle()) lastKind_ = cycle->kind;
    subscriptions_.push_back(env_.host.changed().subscribe([this](Change change) {
        if (change == Change::state) hostChanged();
    }));
    subscriptions_.push_back(env_.intent.onWillChange([this] { intentWillChange(); }));
}

LauncherModel::~LauncherModel() {
    ticker_.cancel();
}

void LauncherModel::notify() {
    changed_.emit(Change::state);
}

void LauncherModel::intentWillChange() {
    if (refreshPosted_) return;
    refreshPosted_ = true;
    env_.loop.post(lifetime_.guard([this] {
        refreshPosted_ = false;
        notify();
    }));
}

void LauncherModel::hostChanged() {
    const AppState state = env_.host.state();
    std::optional<FocusIntervalKind> kind;
    if (const auto& cycle = env_.host.focusCycle()) kind = cycle->kind;

    // Minutes being typed belong to one edge: a new interval, or none, starts afresh.
    if (kind != lastKind_) {
        lastKind_ = kind;
        boundary_.edgeChanged();
    }
    // Starting, pausing, resuming or ending a Focus closes the launcher; so does a choice that
    // opens on the veil or the notch, at once.
    if (state != lastState_) {
        if ((state == AppState::idle) != (lastState_ == AppState::idle)) {
            switchContent(state != AppState::idle);
        }
        lastState_ = state;
        closeLauncher(true);
    }
    if (open_ && env_.host.choiceOpenOffDoor()) closeLauncher(false);
    updateTicker();
    notify();
}

void LauncherModel::switchContent(bool toReadout) {
    contentSwitch_ = ContentSwitch{toReadout};
    startingMotion_ = MotionKind::contentSwitch;
    changed_.emit(Change::motionStart);
    switchMotion_.start(Theme::Motion::launcher(reduceMotion_), [this] {
        if (!switchMotion_.running()) contentSwitch_.reset();
        changed_.emit(Change::motion);
    });
}

void LauncherModel::updateTicker() {
    const bool wanted = open_ && env_.host.state() != AppState::idle;
    if (wanted == ticker_.isActive()) return;
    if (!wanted) {
        ticker_.cancel();
        return;
    }
    ticker_ = env_.loop.repeat(kReadoutTick, 0,
                               lifetime_.guard([this] { changed_.emit(Change::clock); }));
}

LauncherModel::Texts LauncherModel::texts() const {
    const auto& l = env_.localizer;
    Texts t;
    t.modesLabel = l.text("Focus modes", "VoiceOver name of the launcher's list of Focus modes.");
    t.moreHint = l.text("Shows the other Focus modes",
                        "VoiceOver hint of the launcher's menu of more Focus modes.");
    t.editModes = l.text("Edit modes", "Home launcher: open Rules to edit the Focus modes.");
    t.editModesHint = l.text("Opens Rules", "VoiceOver hint: the control opens Rules.");
    t.rulesAction = l.text("Rules", "VoiceOver action on the launcher's heading; opens Rules.");
    t.taskPrompt = l.text("Add a task", "Launcher: placeholder of the optional task field.");
    t.taskLabel = l.text("Task", "VoiceOver name of the launcher's task field.");
    t.taskHint = l.text("Optional. Leave blank to start without one.",
                        "VoiceOver hint of the launcher's task field.");
    t.typingHint =
        l.text("Return keeps it. Esc puts it back.", "VoiceOver hint of a number being typed.");
    t.minutesSuffix =
        l.text(" min", "After the editable minutes of a block-edge choice (\"Rest 5 min\").");
    return t;
}

// ---- Opening and closing ----

void LauncherModel::openLauncher() {
    // A door waiting for the next return does not block the launcher; a choice on the veil or
    // the notch does.
    if (env_.host.choiceOpenOffDoor()) return;
    env_.shell.endDemonstration();
    if (!launcherOpened_) {
        launcherOpened_ = true;
        env_.defaults.setBool(kLauncherOpenedKey, true);
    }
    openedFromKeyboard_ = env_.shell.moonFocused();
    armingMessage_.reset();
    open_ = true;
    animated_ = true;
    if (openedFromKeyboard_) {
        const auto rows = listing().visible;
        focusedModeID_ = rows.empty() ? std::nullopt : std::optional(rows.front().id);
    }
    updateTicker();
    notify();
}

void LauncherModel::closeLauncher(bool animated) {
    env_.shell.endDemonstration();
    if (!open_) return;
    const bool focusBackToMoon = openedFromKeyboard_ || focusedModeID_.has_value();
    open_ = false;
    animated_ = animated;
    focusedModeID_.reset();
    hoveredModeID_.reset();
    env_.shell.closeRecordInfo();
    sentence_.launcherClosed();
    openedFromKeyboard_ = false;
    updateTicker();
    if (focusBackToMoon) env_.shell.focusMoon();
    notify();
}

bool LauncherModel::escape() {
    if (sentence_.editing()) {
        sentence_.cancelEditing();
        return true;
    }
    if (boundary_.typing().editing) {
        boundary_.cancelEditing();
        return true;
    }
    if (open_) {
        closeLauncher(true);
        return true;
    }
    return false;
}

// ---- Heading and modes ----

std::string LauncherModel::headingName() const {
    return readout_.name();
}

std::string LauncherModel::contractText() const {
    return ModeWording::contract(activeMode(), env_.intent.ambientCategories(), env_.localizer);
}

std::optional<std::string> LauncherModel::contractLink() const {
    if (env_.host.state() != AppState::idle) return std::nullopt;
    return env_.localizer.text("Rules", "Link after a Focus mode's contract on Home; opens Rules.");
}

std::string LauncherModel::headingAccessibleLabel() const {
    return env_.localizer.format("%@ Focus",
                                 "VoiceOver name of a Focus mode row. %@ is the mode's name.",
                                 {activeMode().name});
}

std::string LauncherModel::headingAccessibleValue() const {
    return env_.localizer.text("Selected", "VoiceOver value of the selected Focus mode's heading.");
}

std::string LauncherModel::summary(const GuardMode& mode) const {
    return ModeWording::summary(mode, env_.intent.ambientCategories(), env_.localizer);
}

ModeListing LauncherModel::listing() const {
    return ModeListing::of(env_.intent.recentModes(), env_.intent.activeModeID());
}

std::vector<LauncherModel::ModeRow> LauncherModel::modeRows() const {
    const auto& floor = env_.intent.ambientCategories();
    std::vector<ModeRow> rows;
    bool first = true;
    for (const auto& mode : listing().visible) {
        ModeRow row;
        row.id = mode.id;
        row.name = mode.name;
        row.icon = mode.icon;
        row.lit = hoveredModeID_ == mode.id || focusedModeID_ == mode.id;
        row.detail = row.lit ? ModeWording::contract(mode, floor, env_.localizer)
                             : ModeWording::categoryCount(mode, floor, first, env_.localizer);
        row.accessibleLabel = env_.localizer.format(
            "%@ Focus", "VoiceOver name of a Focus mode row. %@ is the mode's name.", {mode.name});
        row.summary = ModeWording::summary(mode, floor, env_.localizer);
        rows.push_back(std::move(row));
        first = false;
    }
    return rows;
}

std::optional<std::string> LauncherModel::moreLabel() const {
    const auto hidden = listing().hidden.size();
    if (hidden == 0) return std::nullopt;
    return env_.localizer.format("%lld more\xE2\x80\xA6",
                                 "Home launcher: the menu of the Focus modes not listed.",
                                 {static_cast<std::int64_t>(hidden)});
}

void LauncherModel::setFocusedModeID(std::optional<std::string> id) {
    if (focusedModeID_ == id) return;
    focusedModeID_ = std::move(id);
    notify();
}

void LauncherModel::setHoveredModeID(std::optional<std::string> id) {
    if (hoveredModeID_ == id) return;
    hoveredModeID_ = std::move(id);
    notify();
}

void LauncherModel::leaveModeRow(const std::string& id) {
    if (hoveredModeID_ == id) setHoveredModeID(std::nullopt);
}

void LauncherModel::moveCandidate(int offset) {
    // The rows are not shown while a Focus runs or is paused.
    if (env_.host.state() != AppState::idle) return;
    const auto rows = listing().visible;
    if (rows.empty()) {
        setFocusedModeID(std::nullopt);
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (focusedModeID_ != rows[i].id) continue;
        const auto last = static_cast<std::int64_t>(rows.size()) - 1;
        const auto target =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(i) + offset, 0, last);
        setFocusedModeID(rows[static_cast<std::size_t>(target)].id);
        return;
    }
    setFocusedModeID(rows.front().id);
}

void LauncherModel::select(const std::string& modeID) {
    const std::string previous = env_.intent.activeModeID();
    animated_ = true;
    if (modeID != activeMode().id && env_.intent.mode(modeID)) {
        nameMove_ = NameMove{modeID, activeMode().id, !reduceMotion_};
        startingMotion_ = MotionKind::nameMove;
        changed_.emit(Change::motionStart);
        nameMotion_.start(Theme::Motion::launcher(reduceMotion_), [this] {
            if (!nameMotion_.running()) nameMove_.reset();
            changed_.emit(Change::motion);
        });
    }
    env_.intent.selectMode(modeID, now());
    hoveredModeID_.reset();
    // Keyboard focus follows to the row of the mode that was selected before.
    if (focusedModeID_ == modeID) focusedModeID_ = previous;
    notify();
}

void LauncherModel::openRules() {
    closeLauncher(true);
    env_.shell.openRules();
}

// ---- Task and Start ----

void LauncherModel::setTask(std::string text) {
    focus_ = std::move(text);
    source_ = CommitmentSource::newTask;
}

std::string LauncherModel::startLabel() const {
    // Start always starts the selected mode, so the button never names another one.
    return env_.localizer.text("Start", "Launcher's start button.");
}

void LauncherModel::startFromPage() {
    // A number still being typed is part of the structure that starts.
    sentence_.commitDraft();
    if (auto reason = env_.host.startBlockedReason()) {
        armingMessage_ = std::move(reason);
        notify();
        return;
    }
    const FocusStructure structure = startingStructure(activeMode().structure);
    const std::string trimmed = text::trim(focus_);
    const Date endsAt = now() + structure.totalDuration();

    std::optional<CommitmentCommand> command;
    if (!trimmed.empty()) {
        auto start = env_.policy.startFocus(trimmed, endsAt, source_);
        if (const auto* error = std::get_if<CommitmentValidationError>(&start)) {
            armingMessage_ = GuardArming::message(*error, env_.localizer);
            notify();
            return;
        }
        command = std::get<CommitmentCommand>(std::move(start));
    } else {
        command = env_.policy.startWithoutCommitment(endsAt);
    }
    armingMessage_.reset();
    closeLauncher(true);
    env_.host.onCommand(*command);
}

}  // namespace lumivex::launcher
