// The launcher's sentence and its three editable numbers.

#include "lumivex/present/launcher/LauncherSentence.h"

#include "lumivex/model/FocusWording.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/launcher/StructureBar.h"

namespace lumivex::launcher {

const GuardMode& LauncherSentence::activeMode() const {
    return env_.intent.activeMode();
}

std::vector<LauncherSentence::Piece> LauncherSentence::pieces() const {
    const auto& s = activeMode().structure;
    const auto& l = env_.localizer;
    std::vector<Piece> pieces;
    pieces.push_back({LauncherNumber::rounds, {}});
    pieces.push_back({std::nullopt, " \xC3\x97 "});
    pieces.push_back({LauncherNumber::work, {}});
    if (s.oneStretch || s.rounds == 1) {
        pieces.push_back({std::nullopt, l.text(" min",
                                               "Launcher sentence, after the block length "
                                               "when there is one block (\"1 \xC3\x97 25 "
                                               "min\"). Keep the leading space if the "
                                               "language uses one.")});
        return pieces;
    }
    pieces.push_back({std::nullopt, l.text(" min, ",
                                           "Launcher sentence, after the block length "
                                           "and before the rest length (\"4 \xC3\x97 25 "
                                           "min, 5 min rest\").")});
    pieces.push_back({LauncherNumber::rest, {}});
    pieces.push_back({std::nullopt, l.text(" min rest",
                                           "Launcher sentence, after the rest length "
                                           "(\"4 \xC3\x97 25 min, 5 min rest\").")});
    return pieces;
}

FocusStructure LauncherSentence::structure() const {
    FocusStructure s = activeMode().structure;
    if (s.oneStretch) s.rounds = 1;
    return s;
}

std::int64_t LauncherSentence::total() const {
    return totalMinutes(activeMode().structure);
}

std::string LauncherSentence::lengthLine() const {
    const std::int64_t minutes = total();
    const Date end = env_.loop.now() + static_cast<double>(minutes) * 60.0;
    return lengthText(minutes, env_.localizer) + std::string(FocusWording::kSeparator) +
           env_.localizer.format("until %@",
                                 "Launcher: when a Focus started now would end. %@ is a time.",
                                 {env_.localizer.shortTime(end, env_.calendar)});
}

std::string LauncherSentence::hint() const {
    if (editing_) {
        return env_.localizer.text("Return keeps it. Esc puts it back.",
                                   "Launcher hint while a number field is being typed in.");
    }
    return env_.localizer.text("Type a number, or drag it sideways.",
                               "Launcher hint about its number fields.");
}

std::int64_t LauncherSentence::value(LauncherNumber number) const {
    return valueOf(activeMode().structure, number);
}

void LauncherSentence::setNumber(LauncherNumber number, std::int64_t v) {
    // Edits go to the mode the id names; with no such mode they change nothing.
    const auto id = env_.intent.activeModeID();
    env_.intent.setStructure(withNumber(activeMode().structure, number, v), id);
    env_.notify();
}

void LauncherSentence::stepNumber(LauncherNumber number, int direction) {
    setNumber(number, stepped(number, value(number), direction < 0 ? -1 : 1));
}

bool LauncherSentence::isLit(LauncherNumber number) const {
    return hoveredNumber_ == number || focusedNumber_ == number || scrubbing_ == number;
}

void LauncherSentence::beginEditing(LauncherNumber number) {
    // What was typed into another number is kept, not lost.
    if (editing_ && editing_ != number) commitDraft();
    draft_ = std::to_string(value(number));
    editing_ = number;
    env_.notify();
}

void LauncherSentence::commitDraft() {
    if (!editing_) return;
    const LauncherNumber number = *editing_;
    editing_.reset();
    if (const auto typed = parseWholeNumber(draft_)) {
        setNumber(number, *typed);
    } else {
        env_.notify();
    }
}

void LauncherSentence::cancelEditing() {
    if (!editing_) return;
    editing_.reset();
    env_.notify();
}

void LauncherSentence::draftFocusLost(LauncherNumber number) {
    if (editing_ == number) commitDraft();
}

void LauncherSentence::setHoveredNumber(std::optional<LauncherNumber> number) {
    if (hoveredNumber_ == number) return;
    hoveredNumber_ = number;
    env_.notify();
}

void LauncherSentence::leaveNumber(LauncherNumber number) {
    if (hoveredNumber_ == number) setHoveredNumber(std::nullopt);
}

void LauncherSentence::setFocusedNumber(std::optional<LauncherNumber> number) {
    if (focusedNumber_ == number) return;
    focusedNumber_ = number;
    env_.notify();
}

void LauncherSentence::scrub(LauncherNumber number, double translation) {
    if (scrubbing_ != number) {
        scrubbing_ = number;
        scrubBase_ = value(number);
    }
    setNumber(number, stepped(number, scrubBase_, dragSteps(translation)));
}

void LauncherSentence::endScrub() {
    if (!scrubbing_) return;
    scrubbing_.reset();
    env_.notify();
}

void LauncherSentence::launcherClosed() {
    editing_.reset();
    scrubbing_.reset();
}

}  // namespace lumivex::launcher
