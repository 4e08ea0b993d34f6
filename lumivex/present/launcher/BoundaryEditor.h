#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/launcher/LauncherHost.h"

namespace lumivex::launcher {

// The editable minutes of the choices at a running Focus's block edge ("Rest 5 min"): typed,
// stepped or dragged, written to the engine's draft through the host, so the chip and the tray
// see them too. Part of the launcher: it tells of its changes through the launcher's `changed`.
// Main loop only.
class BoundaryEditor {
  public:
    struct Environment {
        LauncherHost& host;
        const Localizer& localizer;
        // Told after every change shown.
        std::function<void()> notify;
    };

    explicit BoundaryEditor(Environment environment) : env_(std::move(environment)) {}

    struct Typing {
        std::optional<FocusBoundaryOffer::Kind> editing;
        std::string typed;
        bool operator==(const Typing&) const = default;
    };
    const Typing& typing() const { return typing_; }
    void setTyped(std::string text) { typing_.typed = std::move(text); }
    std::optional<std::int64_t> minutes(const FocusBoundaryOffer& offer) const;
    void setMinutes(const FocusBoundaryOffer& offer, std::int64_t minutes);
    void stepMinutes(const FocusBoundaryOffer& offer, int direction);
    // Starts typing the offer's minutes; minutes still being typed for another offer are kept.
    void beginEditing(const FocusBoundaryOffer& offer);
    void commitDraft(const FocusBoundaryOffer& offer);
    void cancelEditing();
    void fieldFocusLost(const FocusBoundaryOffer& offer);
    void scrub(const FocusBoundaryOffer& offer, double translation);
    void endScrub();
    const std::optional<FocusBoundaryOffer::Kind>& focusedOffer() const { return focusedOffer_; }
    void setFocusedOffer(std::optional<FocusBoundaryOffer::Kind> kind);

    // Before an answer: minutes still being typed become the answer's minutes; typing ends
    // without a change when their offer is no longer at the edge.
    void keepTyped();
    // The block's edge moved on (a new interval, or none): typing starts afresh, untold.
    void edgeChanged();

  private:
    // What was typed for the offer of `kind` at the current edge is kept.
    void commitKind(FocusBoundaryOffer::Kind kind);

    Environment env_;
    Typing typing_;
    std::optional<std::int64_t> scrubBase_;
    std::optional<FocusBoundaryOffer::Kind> focusedOffer_;
};

}  // namespace lumivex::launcher
