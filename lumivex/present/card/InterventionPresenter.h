#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/InterventionEngine.h"
#include "lumivex/present/card/CardWording.h"
#include "lumivex/present/card/ContinueGate.h"
#include "lumivex/present/card/InterventionSurfaceState.h"
#include "lumivex/present/card/InterventionWindows.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"

namespace lumivex {

// The one receiver of the engine's effect lists: it mirrors the running grant and hold into the
// countdown source, and for choices and recoveries on the card surface it keeps the card to show
// and turns the person's answers into intervention actions. Main loop only.
//
// The engine calls `consume` synchronously from inside `handleIntervention`, so every operation
// here that calls the engine is re-entered: none holds a lock or walks a container of its own
// across that call.
class InterventionPresenter {
  public:
    struct Environment {
        InterventionEngine& engine;
        MainLoop& loop;
        const Localizer& localizer;
        NotchCountdownSource& countdown;
        // The task of the current work commitment, or none.
        std::function<std::optional<std::string>()> protectedTask;
    };

    static constexpr std::int64_t kGrantMinutes = 10;
    static constexpr TimeInterval kGrantLength = 600;
    static constexpr TimeInterval kRecoveryFinishDelay = 1.8;
    static constexpr TimeInterval kEscapeHintLength = 3;

    explicit InterventionPresenter(Environment environment);
    ~InterventionPresenter();
    InterventionPresenter(const InterventionPresenter&) = delete;
    InterventionPresenter& operator=(const InterventionPresenter&) = delete;

    // The card panel, once it exists; told after every change of the card.
    void setWindows(InterventionWindows* windows) { windows_ = windows; }

    // ---- State (read by the card) ----
    const std::optional<InterventionSurfaceState>& state() const { return state_; }
    const std::string& intentionalUseText() const { return intentionalUseText_; }
    // Shows the hint that Escape does not dismiss the choice.
    bool escapeRefused() const { return escapeRefused_; }
    // The last status text: the empty-reason prompt or a recovery note.
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    // When the current choice card's content appeared; none on every other card. Entering the
    // choice card again (Back from the reason card) restarts it.
    const std::optional<Date>& choiceShownAt() const { return choiceShownAt_; }
    // The words of the card shown; empty without a card.
    CardWording wording() const;
    // The choice card's Continue at `now`.
    ContinueGate continueGate(Date now, bool reduceMotion) const;
    // Told after any of the above changed.
    const Signal<Change>& changed() const { return changed_; }

    // ---- The engine's side ----
    // The effects callback: applies each effect, then re-derives the card.
    void consume(const std::vector<InterventionEffect>& effects);
    // Mirrors the engine's earliest running hold into the countdown.
    void syncHoldLine();

    // ---- Input ----
    void setIntentionalUseText(std::string text);
    void requestIntent();
    void continueIntentionally();
    void backToChoice();
    void escape();
    void finish();
    void leave();
    void wrongCall();
    void release();

  private:
    void synchronize(bool preservingIntentEntry);
    InterventionSurfaceState choiceCard(const InterventionContext& context) const;
    InterventionSurfaceState intentEntry(const InterventionContext& context,
                                         std::optional<std::string> validation) const;
    void scheduleRecoveryFinish();
    void cancelRecoveryFinish();
    void setState(std::optional<InterventionSurfaceState> state);
    void presentState();
    void setText(std::string text);
    void setEscapeRefused(bool refused);
    std::string reasonRequired() const;
    void emptyGrantLine();

    Environment env_;
    InterventionWindows* windows_ = nullptr;
    std::optional<InterventionSurfaceState> state_;
    std::string intentionalUseText_;
    std::optional<std::string> statusMessage_;
    TaskHandle recoveryTask_;
    std::uint64_t recoveryGeneration_ = 0;
    std::optional<std::string> lastContinueReason_;
    bool escapeRefused_ = false;
    std::uint64_t escapeRefusedGeneration_ = 0;
    std::optional<Date> choiceShownAt_;
    Signal<Change> changed_;
    Lifetime lifetime_;  // last: dies first, so no delayed action outlives the presenter
};

}  // namespace lumivex
