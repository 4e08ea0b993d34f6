#include "lumivex/present/card/InterventionPresenter.h"

#include <algorithm>
#include <utility>

#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

using Effect = InterventionEffect;

bool contains(const std::vector<InterventionEffect>& effects, auto predicate) {
    return std::any_of(effects.begin(), effects.end(), predicate);
}

}  // namespace

InterventionPresenter::InterventionPresenter(Environment environment) : env_(environment) {}

InterventionPresenter::~InterventionPresenter() {
    recoveryTask_.cancel();
}

// ---- State ----

void InterventionPresenter::setState(std::optional<InterventionSurfaceState> state) {
    // The phase shown before and after, none counting as a phase of its own.
    const auto samePhase = [](const std::optional<InterventionSurfaceState>& a,
                              const std::optional<InterventionSurfaceState>& b) {
        if (!a || !b) return !a && !b;
        return a->phase() == b->phase();
    };
    const bool phaseChanged = !samePhase(state_, state);
    if (phaseChanged) {
        // A new presentation phase first forgets the old moment, then a choice card stamps the
        // moment its content appears: once, here, and never again while it stays up.
        choiceShownAt_.reset();
        if (state && state->phase() == InterventionSurfaceState::Phase::choice) {
            choiceShownAt_ = env_.loop.now();
        }
    }
    const bool changed = state_ != state || phaseChanged;
    state_ = std::move(state);
    if (changed) changed_.emit(Change::state);
}

void InterventionPresenter::presentState() {
    if (windows_) windows_->present(state_);
}

void InterventionPresenter::setText(std::string text) {
    if (intentionalUseText_ == text) return;
    intentionalUseText_ = std::move(text);
    changed_.emit(Change::state);
}

void InterventionPresenter::setIntentionalUseText(std::string text) {
    setText(std::move(text));
}

void InterventionPresenter::setEscapeRefused(bool refused) {
    if (escapeRefused_ == refused) return;
    escapeRefused_ = refused;
    changed_.emit(Change::state);
}

CardWording InterventionPresenter::wording() const {
    return state_ ? CardWording::of(*state_, env_.localizer) : CardWording{};
}

ContinueGate InterventionPresenter::continueGate(Date now, bool reduceMotion) const {
    return ContinueGate::at(choiceShownAt_, now, reduceMotion, kGrantMinutes, env_.localizer);
}

std::string InterventionPresenter::reasonRequired() const {
    return env_.localizer.text("Say what you\u2019ll go back to.",
                               "Door: the typed reason was empty. Shown under the field.");
}

// ---- Effects ----

void InterventionPresenter::emptyGrantLine() {
    env_.countdown.retireGrant();
}

void InterventionPresenter::consume(const std::vector<InterventionEffect>& effects) {
    if (effects.empty()) {
        synchronize(false);
        return;
    }
    // The list is the engine's; nothing below calls back into the engine, so it cannot change
    // while it is walked.
    bool recoveryPresented = false;
    for (const auto& effect : effects) {
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, Effect::PresentChoice>) {
                    setText("");
                    statusMessage_.reset();
                } else if constexpr (std::is_same_v<E, Effect::ReleaseIntervention>) {
                    setText("");
                } else if constexpr (std::is_same_v<E, Effect::IntentRequired>) {
                    statusMessage_ = reasonRequired();
                } else if constexpr (std::is_same_v<E, Effect::IntentionalUseStarted>) {
                    setText("");
                    const auto& published = env_.engine.intentionalUseStatus();
                    const Date end = published ? published->expiresAt : e.expiresAt;
                    env_.countdown.presentGrant(e.target.presentationLabel,
                                                std::max(0.0, end - env_.loop.now()));
                } else if constexpr (std::is_same_v<E, Effect::IntentionalUseEnded> ||
                                     std::is_same_v<E, Effect::IntentionalUseExpired>) {
                    setText("");
                    emptyGrantLine();
                } else if constexpr (std::is_same_v<E, Effect::RecoveryPresented>) {
                    setText("");
                    statusMessage_ =
                        e.notice.kind == RecoveryKind::wrongCall
                            ? env_.localizer.text("This target is quiet for five minutes.",
                                                  "Dadi after Wrong call: this target will not "
                                                  "be asked about for a while.")
                            : env_.localizer.text("The next return will use the stronger check.",
                                                  "Dadi after a recovery: the next return gets "
                                                  "the stricter door.");
                    recoveryPresented = true;
                } else if constexpr (std::is_same_v<E, Effect::HoldStarted> ||
                                     std::is_same_v<E, Effect::HoldEnded>) {
                    syncHoldLine();
                } else if constexpr (std::is_same_v<E, Effect::HistoryStateCleared>) {
                    lastContinueReason_.reset();
                    setText("");
                    emptyGrantLine();
                    env_.countdown.retireHold();
                }
                // hideTarget, outcome and holdReclosed change nothing here.
            },
            effect.value);
    }
    synchronize(contains(
        effects, [](const Effect& e) { return e.as<Effect::IntentRequired>() != nullptr; }));
    if (recoveryPresented) scheduleRecoveryFinish();
}

void InterventionPresenter::syncHoldLine() {
    const auto& hold = env_.engine.holdStatus();
    if (!hold) {
        env_.countdown.retireHold();
        return;
    }
    env_.countdown.presentHold(hold->target.presentationLabel,
                               std::max(0.0, hold->expiresAt - env_.loop.now()));
}

// ---- The card ----

InterventionSurfaceState InterventionPresenter::choiceCard(
    const InterventionContext& context) const {
    auto task = env_.protectedTask ? env_.protectedTask() : std::nullopt;
    const bool isReturn = context.rung == InterventionRung::recurrence;
    std::optional<std::string> commitment;
    if (isReturn && task) {
        auto trimmed = text::trim(*task);
        if (!trimmed.empty()) commitment = std::move(trimmed);
    }
    return {InterventionSurfaceState::Choice{context.target.presentationLabel, std::move(task),
                                             isReturn, std::move(commitment),
                                             InterventionRunMode::live}};
}

InterventionSurfaceState InterventionPresenter::intentEntry(
    const InterventionContext& context, std::optional<std::string> validation) const {
    return {InterventionSurfaceState::IntentEntry{context.target.presentationLabel,
                                                  std::move(validation), InterventionRunMode::live,
                                                  kGrantMinutes}};
}

void InterventionPresenter::synchronize(bool preservingIntentEntry) {
    // A copy: presenting the card may run code that reaches the engine again.
    const InterventionPhase phase = env_.engine.interventionPhase();
    if (const auto* context = phase.choice()) {
        if (context->surface != InterventionPresentationSurface::dadi) {
            setText("");
            setState(std::nullopt);
        } else if (preservingIntentEntry ||
                   (state_ && state_->phase() == InterventionSurfaceState::Phase::intentEntry)) {
            setState(intentEntry(*context, statusMessage_));
        } else {
            setState(choiceCard(*context));
        }
    } else if (const auto* notice = phase.recovery()) {
        if (notice->surface != InterventionPresentationSurface::dadi) {
            setState(std::nullopt);
        } else {
            const std::string message =
                statusMessage_ ? *statusMessage_
                               : env_.localizer.text("You stay in control.",
                                                     "Dadi card after it lets go, under "
                                                     "\"Released.\".");
            setState(InterventionSurfaceState{InterventionSurfaceState::Recovery{
                env_.localizer.text("Released.", "Dadi card after it lets go."), message,
                InterventionRunMode::live}});
        }
    } else {
        setText("");
        setState(std::nullopt);
    }
    presentState();
}

// ---- Input ----

void InterventionPresenter::requestIntent() {
    const auto* context = env_.engine.interventionPhase().choice();
    if (!context) return;
    setText(lastContinueReason_.value_or(""));
    setState(intentEntry(*context, std::nullopt));
    presentState();
}

void InterventionPresenter::continueIntentionally() {
    // Captured first: the effects that come back through `consume` empty the field.
    const std::string reason = intentionalUseText_;
    const auto effects = env_.engine.handleIntervention(
        InterventionAction::continueIntentionally(reason, env_.loop.now(), kGrantLength));
    if (contains(effects,
                 [](const Effect& e) { return e.as<Effect::IntentRequired>() != nullptr; })) {
        statusMessage_ = reasonRequired();
        if (const auto* context = env_.engine.interventionPhase().choice()) {
            setState(intentEntry(*context, statusMessage_));
            presentState();
        }
        return;
    }
    auto trimmed = text::trim(reason);
    if (!trimmed.empty()) lastContinueReason_ = std::move(trimmed);
    setText("");
}

void InterventionPresenter::backToChoice() {
    const auto* context = env_.engine.interventionPhase().choice();
    if (!context) return;
    statusMessage_.reset();
    setState(choiceCard(*context));
    presentState();
}

void InterventionPresenter::escape() {
    if (!state_) return;
    switch (state_->phase()) {
        case InterventionSurfaceState::Phase::recovery:
        case InterventionSurfaceState::Phase::completion:
            finish();
            return;
        case InterventionSurfaceState::Phase::intentEntry:
            backToChoice();
            return;
        case InterventionSurfaceState::Phase::choice:
            break;
    }
    setEscapeRefused(true);
    const std::uint64_t generation = ++escapeRefusedGeneration_;
    env_.loop.postAfter(kEscapeHintLength, lifetime_.guard([this, generation] {
        if (escapeRefusedGeneration_ == generation) setEscapeRefused(false);
    }));
}

void InterventionPresenter::cancelRecoveryFinish() {
    recoveryTask_.cancel();
    recoveryTask_ = {};
}

void InterventionPresenter::finish() {
    setText("");
    cancelRecoveryFinish();
    ++recoveryGeneration_;
    env_.engine.handleIntervention(InterventionAction::recoveryFinished());
    synchronize(false);
}

void InterventionPresenter::scheduleRecoveryFinish() {
    cancelRecoveryFinish();
    const std::uint64_t generation = ++recoveryGeneration_;
    recoveryTask_ = env_.loop.postAfter(kRecoveryFinishDelay, lifetime_.guard([this, generation] {
        if (recoveryGeneration_ != generation) return;
        recoveryTask_ = {};
        setText("");
        env_.engine.handleIntervention(InterventionAction::recoveryFinished());
        synchronize(false);
    }));
}

void InterventionPresenter::leave() {
    InterventionAction::Leave answer;  // no target: the open choice's
    answer.at = env_.loop.now();
    env_.engine.handleIntervention(InterventionAction{std::move(answer)});
}

void InterventionPresenter::wrongCall() {
    env_.engine.handleIntervention(InterventionAction::wrongCall(env_.loop.now()));
}

void InterventionPresenter::release() {
    env_.engine.handleIntervention(InterventionAction::manualRecovery(env_.loop.now()));
}

}  // namespace lumivex
