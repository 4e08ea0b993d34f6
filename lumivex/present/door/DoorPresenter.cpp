#include "lumivex/present/door/DoorPresenter.h"

#include <cmath>
#include <utility>

#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr std::string_view kEmDash = "\xE2\x80\x94";

const InterventionTarget& targetOf(const DoorPresenter::CardState& state) {
    return std::visit([](const auto& s) -> const InterventionTarget& { return s.target; }, state);
}

}  // namespace

std::string_view DoorPresenter::name(InputSource source) {
    switch (source) {
        case InputSource::button:
            return "button";
        case InputSource::returnKey:
            return "return";
        case InputSource::escape:
            return "escape";
        case InputSource::space:
            return "space";
        case InputSource::hold:
            return "hold";
    }
    return "button";
}

DoorPresenter::DoorPresenter(Environment environment) : env_(environment) {
    // The engine's values arrive inside its step; the door acts on them one loop turn later, as
    // it does on the values current now.
    phaseSubscription_ = env_.engine.observeInterventionPhase(
        [this, weak = lifetime_.weak()](const InterventionPhase&) {
            env_.loop.post([this, weak] {
                if (!weak.expired()) refresh();
            });
        });
    grantSubscription_ = env_.engine.observeIntentionalUse(
        [this, weak = lifetime_.weak()](const std::optional<IntentionalUseStatus>& status) {
            env_.loop.post([this, weak, status] {
                if (!weak.expired()) observeIntentionalUse(status);
            });
        });
    // Evidence of the guarded window lets a door be drawn only until the next read starts, and a
    // sampling tick may start one before anything posted now runs: the door asks at once.
    evidenceSubscription_ = env_.engine.observeDoorEvidence(
        [this](const InterventionTarget& target) { doorEvidenceKept(target); });
    env_.loop.post(lifetime_.guard([this] { refresh(); }));
    env_.loop.post(lifetime_.guard(
        [this, status = env_.engine.intentionalUseStatus()] { observeIntentionalUse(status); }));
}

DoorPresenter::~DoorPresenter() {
    reanchorTimer_.cancel();
    chipTimer_.cancel();
}

// ---- State ----

void DoorPresenter::setCard(std::optional<CardState> card) {
    if (card_ == card) return;
    card_ = std::move(card);
    // A new card (or none) has no key held on it.
    spaceHeld_ = false;
    changed_.emit(Change::state);
}

void DoorPresenter::setSpaceHeld(bool held) {
    if (held && !card_) return;
    if (spaceHeld_ == held) return;
    spaceHeld_ = held;
    changed_.emit(Change::state);
}

void DoorPresenter::setText(std::string text) {
    if (intentionalUseText_ == text) return;
    intentionalUseText_ = std::move(text);
    changed_.emit(Change::state);
}

void DoorPresenter::setChip(std::optional<std::int64_t> seconds) {
    if (chipSecondsLeft_ == seconds) return;
    chipSecondsLeft_ = seconds;
    changed_.emit(Change::state);
}

void DoorPresenter::setIntentionalUseText(std::string text) {
    setText(std::move(text));
}

std::string DoorPresenter::leaveLabel() const {
    if (!card_) return {};
    const auto* card = std::get_if<Card>(&*card_);
    return DoorCopy::leaveLabel(card ? card->heldMinutes : std::nullopt, env_.localizer);
}

std::string DoorPresenter::leaveDisclosure() const {
    if (!card_) return {};
    const auto* card = std::get_if<Card>(&*card_);
    const auto& target = targetOf(*card_);
    // The target by its display name, the name the hold's countdown goes by on the chip and on
    // Home once Leave starts it; an exact rule by the rule's own name (its domain, or the app's
    // name), as the headline names it: "Flagged site" would not say what is held.
    std::optional<std::string> ruleName;
    if (target.ruleID && !practicing()) ruleName = env_.engine.targetRuleName(*target.ruleID);
    const std::string name = ruleName && !ruleName->empty()
                                 ? *ruleName
                                 : Intent::displayName(target.presentationLabel, env_.localizer);
    // The practice door has no window: it says what Leave does to a page on this desktop.
    auto action =
        practicing() ? DoorCopy::LeaveAction::closesTab
                     : DoorCopy::leaveActionFor(guardedIdentity_, env_.workspace.closesTabsByKey());
    if (action == DoorCopy::LeaveAction::closesTab && !tabsClose_) {
        action = DoorCopy::LeaveAction::hidesWindow;
    }
    // A tab closed by the browser's own key: what the last look at the browser found (the safe
    // line until the first look answers).
    if (action == DoorCopy::LeaveAction::closesTab && closesByKey() &&
        (leaveVerdict_ || !leavePreviewed_)) {
        action = DoorCopy::leaveActionByKey(leaveVerdict_);
    }
    const auto browser =
        guardedIdentity_ ? Detector::browserName(guardedIdentity_->bundleIdentifier) : std::nullopt;
    return DoorCopy::leaveDisclosure(name, card ? card->heldMinutes : std::nullopt, practicing(),
                                     action, env_.localizer, browser.value_or(std::string()));
}

bool DoorPresenter::closesByKey() const {
    return !practicing() && tabsClose_ && env_.workspace.closesTabsByKey() &&
           DoorCopy::leaveActionFor(guardedIdentity_, true) == DoorCopy::LeaveAction::closesTab;
}

bool DoorPresenter::leaveDisclosureReady() const {
    const auto* card = card_ ? std::get_if<Card>(&*card_) : nullptr;
    if (!card || card->heldMinutes || !closesByKey()) return true;
    return leavePreviewed_ || firstLookOver_;
}

void DoorPresenter::forgetLeavePreview() {
    leaveVerdict_.reset();
    leavePreviewed_ = false;
    firstLookOver_ = false;
    firstLookTimer_.cancel();
    firstLookTimer_ = {};
}

const InterventionContext* DoorPresenter::currentContext() const {
    const auto* context = env_.engine.interventionPhase().choice();
    if (!context || context->surface != InterventionPresentationSurface::door) return nullptr;
    return context;
}

void DoorPresenter::log(std::string_view line) const {
    env_.diagnostics.append("door: " + std::string(line));
}

// ---- Refresh ----

void DoorPresenter::resolveGuardedIdentity() {
    // Re-anchored every two seconds: the recorded identity is read in place and the guarded one
    // written only when it changes.
    std::optional<TargetIdentity> copy;
    const TargetIdentity* recorded = env_.engine.interruptionIdentityInPlace(copy);
    if (recorded) {
        if (!recorded->resolveInto(env_.workspace, guardedIdentity_)) return;
    } else {
        if (!guardedIdentity_) return;
        guardedIdentity_.reset();
    }
    changed_.emit(Change::state);
}

void DoorPresenter::refresh() {
    if (practice_) return;
    const auto* context = currentContext();
    if (!context) {
        forgetLeavePreview();
        setCard(std::nullopt);
        setText("");
        if (guardedIdentity_) {
            guardedIdentity_.reset();
            changed_.emit(Change::state);
        }
        stopReanchoring();
        updateOverlay();
        return;
    }
    const InterventionContext choice = *context;
    if (card_ && targetOf(*card_).rawValue != choice.target.rawValue) forgetLeavePreview();
    resolveGuardedIdentity();
    const std::string key = env_.engine.ambientKey(choice.target);
    const auto ruleName =
        choice.target.ruleID ? env_.engine.targetRuleName(*choice.target.ruleID) : std::nullopt;
    const std::string subject = DoorCopy::subject(choice.target, ruleName, env_.localizer);
    auto copy = DoorCopy::cardCopy(choice.reason, subject, env_.localizer);
    // The hold's door over a page of its target that the person never opened says so plainly.
    if (choice.heldUntil && env_.engine.doorOverPageNotLeft()) {
        if (auto line = DoorCopy::heldPageReasonLine(choice.reason, subject, env_.localizer)) {
            copy.reasonLine = std::move(*line);
        }
    }

    std::optional<std::int64_t> heldMinutes;
    if (choice.heldUntil) {
        const double left = std::ceil((*choice.heldUntil - env_.loop.now()) / 60.0);
        if (std::isfinite(left) && left >= 1) heldMinutes = static_cast<std::int64_t>(left);
    }
    setCard(Card{choice.target, std::move(copy.headline), std::move(copy.reasonLine),
                 choice.target.ruleID.has_value(), kGrantMinutes,
                 frictionFor(currentTypedTierCount(key)), heldMinutes});
    if (!leavePreviewed_ && !firstLookOver_ && !firstLookTimer_) {
        firstLookTimer_ = env_.loop.postAfter(kFirstLookWait, lifetime_.guard([this] {
            firstLookOver_ = true;
            changed_.emit(Change::state);
        }));
    }
    previewLeave();
    startReanchoring();
    updateOverlay();
}

void DoorPresenter::doorEvidenceKept(const InterventionTarget& target) {
    if (practice_) return;
    const auto* context = currentContext();
    if (!context || context->target.rawValue != target.rawValue) return;
    // A door raised on this evidence in this very step has no card yet: it is made now, not a
    // loop turn later, when a sampling tick may already have started the next read.
    if (!card_ || targetOf(*card_).rawValue != target.rawValue) {
        refresh();
        return;
    }
    updateOverlay();
}

void DoorPresenter::previewLeave() {
    env_.engine.previewLeave(lifetime_.guard([this](std::optional<TabVerdict> verdict) {
        if (!card_ || practice_) return;
        if (leavePreviewed_ && verdict == leaveVerdict_) return;
        leavePreviewed_ = true;
        leaveVerdict_ = verdict;
        changed_.emit(Change::state);
    }));
}

void DoorPresenter::startReanchoring() {
    if (reanchorTimer_) return;
    reanchorTimer_ = env_.loop.repeat(kReanchorInterval, 0, lifetime_.guard([this] {
        if (!practice_) {
            resolveGuardedIdentity();
            previewLeave();
        }
        updateOverlay();
    }));
}

void DoorPresenter::stopReanchoring() {
    reanchorTimer_.cancel();
    reanchorTimer_ = {};
}

// ---- Answers ----

void DoorPresenter::answerPractice(PracticeAnswer answer) {
    auto callback = std::exchange(practice_, nullptr);
    practiceHero_.reset();
    refresh();
    changed_.emit(Change::state);
    callback(answer);
}

void DoorPresenter::leave(InputSource source) {
    if (practice_) {
        answerPractice(PracticeAnswer::leave);
        return;
    }
    log("Leave via " + std::string(name(source)) + " " + std::string(kEmDash) +
        " closing the target");
    InterventionAction::Leave answer;  // no target: the open choice's
    answer.at = env_.loop.now();
    env_.engine.handleIntervention(InterventionAction{std::move(answer)});
}

void DoorPresenter::requestContinue(InputSource source) {
    if (practice_) {
        answerPractice(PracticeAnswer::continued);
        return;
    }
    const auto* context = currentContext();
    if (!context) return;
    const InterventionTarget target = context->target;
    log("Continue pressed via " + std::string(name(source)));
    const std::int64_t n = currentTypedTierCount(env_.engine.ambientKey(target));
    if (frictionFor(n) == ContinueFriction::typed) {
        log("Continue accepted " + std::string(kEmDash) +
            " typed reason required before the grant (typed tier " + std::to_string(n) + ")");
        setCard(TypedReason{target, kGrantMinutes, std::nullopt});
        return;
    }
    log("Continue accepted " + std::string(kEmDash) + " granting " + std::to_string(kGrantMinutes) +
        " min, no reason required");
    grant("continued");
}

void DoorPresenter::confirmTypedContinue() {
    const auto* context = currentContext();
    if (!context) return;
    const std::string reason = text::trim(intentionalUseText_);
    if (reason.empty()) {
        log("typed reason submitted empty " + std::string(kEmDash) +
            " refused, staying on the strip");
        setCard(TypedReason{context->target, kGrantMinutes,
                            DoorCopy::typedReasonRefusal(env_.localizer)});
        return;
    }
    log("typed reason submitted (" + std::to_string(text::graphemeCount(reason)) + " chars) " +
        std::string(kEmDash) + " granting " + std::to_string(kGrantMinutes) + " min");
    grant(reason);
}

void DoorPresenter::backFromTypedReason() {
    log("Back from the typed strip " + std::string(kEmDash) + " grant abandoned, card restored");
    setText("");
    refresh();
}

void DoorPresenter::grant(std::string reason) {
    const auto* context = currentContext();
    if (!context) return;
    setText("");
    // The engine counts the door's grant toward the friction of its next Continue.
    env_.engine.handleIntervention(InterventionAction::continueIntentionally(
        std::move(reason), env_.loop.now(), kGrantLength, InterventionPresentationSurface::door));
}

void DoorPresenter::wrongCall() {
    if (practice_) {
        answerPractice(PracticeAnswer::continued);
        return;
    }
    log("Wrong call " + std::string(kEmDash) + " the owner says this should not have been guarded");
    env_.engine.handleIntervention(InterventionAction::wrongCall(env_.loop.now()));
}

// ---- Practice ----

void DoorPresenter::presentPractice(std::string subject,
                                    std::function<void(PracticeAnswer)> onAnswer) {
    practice_ = std::move(onAnswer);
    guardedIdentity_ = TargetIdentity::frontmost(env_.workspace);
    practiceHero_.reset();
    if (guardedIdentity_) {
        if (auto where =
                guardedIdentity_->locateWindow(env_.workspace, env_.capture, env_.displays)) {
            practiceHero_ = where->screen;
        }
    }
    const auto screens = env_.displays.screens();
    if (!practiceHero_) {
        const Point pointer = env_.displays.pointerLocation();
        for (const auto& screen : screens) {
            const Rect& f = screen.frame;
            if (pointer.x >= f.minX() && pointer.x < f.maxX() && pointer.y >= f.minY() &&
                pointer.y < f.maxY()) {
                practiceHero_ = screen;
                break;
            }
        }
    }
    if (!practiceHero_) {
        for (const auto& screen : screens) {
            if (screen.builtIn) {
                practiceHero_ = screen;
                break;
            }
        }
    }
    card_ = Card{InterventionTarget("Blocked site", "Blocked site", std::nullopt),
                 std::move(subject),
                 DoorCopy::practiceReasonLine(env_.localizer),
                 false,
                 kGrantMinutes,
                 ContinueFriction::click,
                 std::nullopt};
    changed_.emit(Change::state);
    previewLeave();
    startReanchoring();
    updateOverlay();
}

void DoorPresenter::dismissPractice() {
    if (!practice_) return;
    practice_ = nullptr;
    practiceHero_.reset();
    refresh();
    changed_.emit(Change::state);
}

void DoorPresenter::teardownSurfaces() {
    if (overlay_) overlay_->teardown();
}

// ---- The Continue history ----

std::int64_t DoorPresenter::currentTypedTierCount(const std::string& key) const {
    return env_.engine.continueTypedTierCount(key);
}

// ---- The grant countdown ----

void DoorPresenter::observeIntentionalUse(const std::optional<IntentionalUseStatus>& status) {
    if (!status) {
        chipTimer_.cancel();
        chipTimer_ = {};
        setChip(std::nullopt);
        if (!card_) updateOverlay();
        return;
    }
    if (chipTimer_) return;
    chipTimer_ = env_.loop.repeat(kChipInterval, 0, lifetime_.guard([this] { updateChip(); }));
}

void DoorPresenter::updateChip() {
    const bool wasShown = chipSecondsLeft_.has_value();
    std::optional<std::int64_t> seconds;
    if (const auto& grant = env_.engine.intentionalUseStatus()) {
        const double left = std::ceil(grant->expiresAt - env_.loop.now());
        if (std::isfinite(left) && left >= 1 && left <= kChipSeconds) {
            seconds = static_cast<std::int64_t>(left);
        }
    }
    setChip(seconds);
    if (wasShown != seconds.has_value()) updateOverlay();
}

}  // namespace lumivex
