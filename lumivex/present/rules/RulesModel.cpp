#include "lumivex/present/rules/RulesModel.h"
#include "lumivex/model/Intent.h"

#include <utility>

#include "lumivex/model/FocusWording.h"
#include "lumivex/present/alwayson/AlwaysOnEditor.h"
#include "lumivex/theme/DiurnalBand.h"
#include "lumivex/theme/Symbol.h"

// The Rules pane's sidebar, selection and highlight, adding, deleting and renaming Focuses.

namespace lumivex::rules {

RulesModel::RulesModel(Environment environment)
    : env_(std::move(environment)),
      texts_(RulesTexts::make(env_.localizer)),
      exact_({env_.intent, env_.workspace, env_.localizer, env_.locale,
              [this]() -> const GuardMode& { return shownMode(); },
              [this](const std::string& modeID) {
                  if (isSelected(modeID)) rulesChanged();
              }}),
      schedules_({env_.intent, env_.loop, env_.localizer, env_.calendar, env_.locale,
                  [this]() -> const GuardMode& { return shownMode(); }}),
      rest_({env_.intent, env_.localizer, texts_.restNothing,
             [this]() -> const GuardMode& { return shownMode(); }}) {
    // The sections' own changes are the pane's.
    sectionSubscriptions_.push_back(exact_.changed().subscribe([this](Change) { emitChanged(); }));
    sectionSubscriptions_.push_back(
        schedules_.changed().subscribe([this](Change) { emitChanged(); }));
    followedID_ = editingID();
    intentSubscription_ = env_.intent.onWillChange([this] { intentWillChange(); });
}

RulesModel::~RulesModel() = default;

void RulesModel::intentWillChange() {
    // Told before the change: look at the result on the next turn, once per burst.
    if (intentChangePosted_) return;
    intentChangePosted_ = true;
    env_.loop.post(lifetime_.guard([this] {
        intentChangePosted_ = false;
        followHighlight();
        emitChanged();
    }));
}

double RulesModel::skyHour() const {
    return Theme::diurnalHour(env_.loop.now(), env_.calendar);
}

void RulesModel::setRunningModeID(std::optional<std::string> id) {
    if (env_.runningModeID == id) return;
    env_.runningModeID = std::move(id);
    emitChanged();
}

void RulesModel::rulesChanged() const {
    if (env_.onRulesChanged) env_.onRulesChanged();
}

bool RulesModel::isSelected(std::string_view modeID) const {
    return env_.intent.activeMode().id == modeID;
}

std::string RulesModel::editingID() const {
    return editingModeID_ ? *editingModeID_ : env_.intent.activeModeID();
}

const GuardMode& RulesModel::shownMode() const {
    if (const GuardMode* m = env_.intent.mode(editingID())) return *m;
    return env_.intent.activeMode();
}

std::string RulesModel::summary(const GuardMode& mode) const {
    return FocusWording::ruleSummary(mode.interruptedCategoryCount(env_.intent.ambientCategories()),
                                     static_cast<std::int64_t>(mode.rules.domainRules().size()),
                                     static_cast<std::int64_t>(mode.rules.apps().size()),
                                     env_.localizer);
}

RulesModel::SidebarRow RulesModel::alwaysOnRow() const {
    const auto& rules = env_.intent.ambientRules();
    SidebarRow row;
    row.id = std::string(kAmbientSelectionID);
    row.glyph = symbolName(Symbol::infinity);
    row.name = texts_.alwaysOnRow;
    row.summary =
        FocusWording::ruleSummary(static_cast<std::int64_t>(env_.intent.ambientCategories().size()),
                                  static_cast<std::int64_t>(rules.domainRules().size()),
                                  static_cast<std::int64_t>(rules.apps().size()), env_.localizer);
    row.highlighted = showsAlwaysOn();
    return row;
}

std::vector<RulesModel::SidebarRow> RulesModel::focusRows() const {
    const std::string highlighted = editingID();
    const bool several = canDeleteFocus();
    std::vector<SidebarRow> rows;
    rows.reserve(env_.intent.modes().size());
    for (const auto& mode : env_.intent.modes()) {
        SidebarRow row;
        row.id = mode.id;
        row.glyph = mode.icon;
        row.name = mode.name;
        row.summary = summary(mode);
        row.highlighted = mode.id == highlighted;
        row.hasRadio = true;
        row.selected = isSelected(mode.id);
        row.running = env_.runningModeID && *env_.runningModeID == mode.id;
        if (row.running) {
            row.stateWord = env_.localizer.text(
                "Running",
                "Rules sidebar: tooltip and VoiceOver value of the radio on the Focus that is "
                "running.");
        } else if (row.selected) {
            row.stateWord = env_.localizer.text(
                "Selected",
                "Rules sidebar: tooltip and VoiceOver value of the selected Focus while it is "
                "not running.");
        }
        row.radioTooltip = row.stateWord.empty() ? texts_.useThisFocus : row.stateWord;
        row.radioLabel = env_.localizer.format(
            "Use %@", "Rules sidebar: VoiceOver label of a Focus's radio.", {mode.name});
        row.canUse = !row.selected;
        row.canDelete = several;
        rows.push_back(std::move(row));
    }
    return rows;
}

void RulesModel::pick(std::optional<std::string> id) {
    if (editingModeID_ == id) return;
    editingModeID_ = std::move(id);
    followHighlight();
    emitChanged();
}

void RulesModel::followHighlight() {
    const std::string now = editingID();
    if (now != followedID_) {
        followedID_ = now;
        // The field belongs to the Focus shown before: its draft goes to that Focus alone.
        if (nameFieldFocused_) commitRename();
    }
    if (showsAlwaysOn()) {
        if (!ambient_) {
            ambient_ =
                std::make_unique<alwayson::AlwaysOnEditor>(alwayson::AlwaysOnEditor::Environment{
                    env_.intent, env_.localizer, env_.calendar,
                    [this]() -> const std::vector<RunningAppChoice>& {
                        return exact_.runningApps();
                    },
                    [this] { exact_.refreshRunningApps(); }});
            ambientSubscription_ = ambient_->changed().subscribe([this](Change) { emitChanged(); });
        }
    } else {
        ambientSubscription_ = {};
        ambient_.reset();
    }
}

void RulesModel::activate(std::string_view modeID) {
    if (modeID == env_.intent.activeModeID()) return;
    const std::string before = env_.intent.activeModeID();
    env_.intent.selectMode(modeID, env_.loop.now());
    if (env_.intent.activeModeID() == before) return;  // no Focus has that id
    followHighlight();
    emitChanged();
    rulesChanged();
}

bool RulesModel::canAddFocus() const {
    return env_.intent.modes().size() < Intent::kMaxModes;
}

bool RulesModel::canDeleteFocus() const {
    return env_.intent.modes().size() > 1;
}

void RulesModel::addFocus() {
    const std::string name =
        env_.localizer.text("New Focus", "Name of a Focus mode added in Rules with no name typed.");
    if (const auto id = env_.intent.addMode(name, kNewFocusIcon)) beginRename(*id);
}

void RulesModel::beginRename(std::string_view modeID) {
    if (nameFieldFocused_ && renameOwner_ != modeID) {
        // A rename of another Focus discards the unsaved draft: it is written nowhere.
        renameOwner_.reset();
        commitRename();
    }
    editingModeID_ = std::string(modeID);
    const GuardMode* mode = env_.intent.mode(modeID);
    draftName_ = mode ? mode->name : std::string();
    followHighlight();
    emitChanged();
    // The field takes focus once the detail shows the Focus, on the next turn.
    env_.loop.post(lifetime_.guard([this] {
        if (!showsAlwaysOn()) nameFieldFocusGained();
    }));
}

void RulesModel::askToDeleteShown() {
    if (!canDeleteFocus()) return;
    pendingDeletion_ = shownMode();
    emitChanged();
}

void RulesModel::askToDelete(std::string_view modeID) {
    if (!canDeleteFocus()) return;
    const GuardMode* mode = env_.intent.mode(modeID);
    if (!mode) return;
    pendingDeletion_ = *mode;
    emitChanged();
}

std::optional<RulesModel::DeletionPrompt> RulesModel::deletionPrompt() const {
    if (!pendingDeletion_) return std::nullopt;
    return DeletionPrompt{
        pendingDeletion_->id,
        env_.localizer.format("Delete \u201C%@\u201D?",
                              "Rules: title of the confirmation before deleting a Focus.",
                              {pendingDeletion_->name}),
        deletionMessage(*pendingDeletion_)};
}

void RulesModel::confirmDeletion() {
    if (!pendingDeletion_) return;
    const std::string id = pendingDeletion_->id;
    deleteFocus(id);
}

void RulesModel::cancelDeletion() {
    if (!pendingDeletion_) return;
    pendingDeletion_.reset();
    emitChanged();
}

void RulesModel::deleteFocus(std::string_view modeID) {
    pendingDeletion_.reset();
    const std::string id(modeID);
    const bool wasSelected = id == env_.intent.activeModeID();
    if (!env_.intent.deleteMode(id)) {
        emitChanged();
        return;
    }
    if (editingModeID_ == id) editingModeID_ = env_.intent.activeModeID();
    followHighlight();
    emitChanged();
    if (wasSelected) rulesChanged();
}

std::string RulesModel::deletionMessage(const GuardMode& mode) const {
    if (mode.id == env_.intent.activeModeID()) {
        return env_.localizer.text(
            "Its categories, sites, and apps are deleted with it. This is the Focus currently "
            "selected, so deleting it also ends an active Focus.",
            "Rules: confirmation before deleting the Focus that is selected.");
    }
    return env_.localizer.text("Its categories, sites, and apps are deleted with it.",
                               "Rules: confirmation before deleting a Focus.");
}

void RulesModel::chooseIcon(std::string_view symbol) {
    env_.intent.setIcon(symbol, shownID());
}

std::string RulesModel::nameFieldText() const {
    return nameFieldFocused_ ? draftName_ : shownMode().name;
}

void RulesModel::setDraftName(std::string text) {
    if (draftName_ == text) return;
    draftName_ = std::move(text);
    emitChanged();
}

void RulesModel::nameFieldFocusGained() {
    if (nameFieldFocused_ || showsAlwaysOn()) return;
    const GuardMode& shown = shownMode();
    nameFieldFocused_ = true;
    renameOwner_ = shown.id;
    draftName_ = shown.name;
    emitChanged();
}

void RulesModel::nameFieldFocusLost() {
    if (nameFieldFocused_) commitRename();
}

void RulesModel::nameFieldReturn() {
    commitRename();
}

void RulesModel::nameFieldEscape() {
    draftName_.clear();
    commitRename();
}

void RulesModel::commitRename() {
    const std::string text = std::exchange(draftName_, std::string());
    nameFieldFocused_ = false;
    if (const auto owner = std::exchange(renameOwner_, std::nullopt)) {
        env_.intent.renameMode(*owner, text);
    }
    emitChanged();
}

std::optional<std::string> RulesModel::runningNotice() const {
    if (!env_.runningModeID || showsAlwaysOn()) return std::nullopt;
    if (shownID() != *env_.runningModeID) return std::nullopt;
    return env_.localizer.text(
        "This Focus is running. Changing its categories, sites or apps, or using another "
        "Focus, ends it.",
        "Rules, in the form of the running Focus: why an edit here stops it.");
}

}  // namespace lumivex::rules
