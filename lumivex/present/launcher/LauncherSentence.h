#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/FocusStructure.h"
#include "lumivex/model/GuardMode.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/launcher/LauncherNumber.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::launcher {

// The launcher's sentence ("4 × 25 min, 5 min rest") and its three editable numbers: what they
// read, which one is lit, typed or dragged, and the selected mode's structure they write. Part of
// the launcher: it tells of its changes through the launcher's `changed`. Main loop only.
class LauncherSentence {
  public:
    struct Environment {
        Intent& intent;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
        // Told after every change shown.
        std::function<void()> notify;
    };

    explicit LauncherSentence(Environment environment) : env_(std::move(environment)) {}

    struct Piece {
        std::optional<LauncherNumber> number;  // a number field, or else the words
        std::string words;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> pieces() const;
    // The structure the bar draws: one stretch as one round.
    FocusStructure structure() const;
    std::int64_t total() const;
    // "1 h 55 m · until 11:40".
    std::string lengthLine() const;
    std::string hint() const;

    std::int64_t value(LauncherNumber number) const;
    void setNumber(LauncherNumber number, std::int64_t value);
    // Up and Down keys and the accessibility adjust actions: one step either way.
    void stepNumber(LauncherNumber number, int direction);
    bool isLit(LauncherNumber number) const;
    const std::optional<LauncherNumber>& editing() const { return editing_; }
    const std::string& draft() const { return draft_; }
    void setDraft(std::string text) { draft_ = std::move(text); }
    // Starts typing the number; a number still being typed is committed first.
    void beginEditing(LauncherNumber number);
    // Return or leaving the field: keeps a whole typed number, snapped; ends typing.
    void commitDraft();
    // Escape: ends typing and keeps the value as it was.
    void cancelEditing();
    // The typing field lost keyboard focus.
    void draftFocusLost(LauncherNumber number);
    void setHoveredNumber(std::optional<LauncherNumber> number);
    void leaveNumber(LauncherNumber number);
    void setFocusedNumber(std::optional<LauncherNumber> number);
    const std::optional<LauncherNumber>& focusedNumber() const { return focusedNumber_; }
    // A sideways drag of `translation` points from where it began.
    void scrub(LauncherNumber number, double translation);
    void endScrub();
    const std::optional<LauncherNumber>& scrubbing() const { return scrubbing_; }

    // The launcher closed: typing and dragging end without a change; the launcher tells.
    void launcherClosed();

  private:
    const GuardMode& activeMode() const;

    Environment env_;
    std::optional<LauncherNumber> editing_;
    std::string draft_;
    std::optional<LauncherNumber> hoveredNumber_;
    std::optional<LauncherNumber> focusedNumber_;
    std::optional<LauncherNumber> scrubbing_;
    std::int64_t scrubBase_ = 0;
};

}  // namespace lumivex::launcher
