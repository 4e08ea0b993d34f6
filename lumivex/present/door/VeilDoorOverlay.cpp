#include "lumivex/present/door/VeilDoorOverlay.h"

#include <utility>

#include "lumivex/present/door/DadiCoverage.h"
#include "lumivex/present/door/DoorEntrances.h"

namespace lumivex {

VeilDoorOverlay::VeilDoorOverlay(Environment environment) : env_(environment) {
    // Another window activated while the door is up: the keyboard goes there, so the door goes
    // down at once rather than stay drawn over what the person types into.
    activated_ = env_.workspace.applicationActivated.subscribe([this](std::int32_t pid) {
        env_.loop.post(lifetime_.guard([this, pid] { otherWindowActivated(pid); }));
    });
}

void VeilDoorOverlay::otherWindowActivated(std::int32_t pid) {
    if (pid == env_.workspace.ownProcessID()) return;
    // The key that answered is still down and the window the door went from took the keyboard:
    // the stage takes it back until the key is released, so no repeat reaches that window.
    if (!presenting_ && answerKey_) {
        env_.stage.retakeKeyboard();
        return;
    }
    if (!presenting_ || env_.presenter.practicing()) return;
    if (env_.engine.mayPresentDoor(true)) {
        keyboardBackToDoor();
        return;
    }
    log("door taken down: another window was activated");
    hide(false);
    noteHidden();
    missedAnchors_ = 0;
    shownAt_.reset();
}

void VeilDoorOverlay::keyboardBackToDoor() {
    log("door took the keyboard back: its window was activated under it");
    env_.stage.retakeKeyboard();
}

VeilDoorOverlay::~VeilDoorOverlay() {
    // The presenter may have gone before: only the overlay's own timers are stopped.
    spaceHold_.cancel();
    spaceReleased_.cancel();
    recheck_.cancel();
    answerReleased_.cancel();
    answerLimit_.cancel();
}

TimeInterval VeilDoorOverlay::keysAfter(bool reduceMotion) {
    return reduceMotion ? DoorEntrance::kReducedMotionAt
                        : DoorEntrance::of(DoorEntrance::Element::answers).at;
}

bool VeilDoorOverlay::takesKeys() const {
    return presenting_ && shownAt_ &&
           env_.loop.now() - *shownAt_ >= keysAfter(env_.displays.reduceMotion());
}

Rect VeilDoorOverlay::chipFrame(const ScreenInfo& screen) {
    const Rect& area = screen.visibleFrame;
    // The desktop's y grows downward: the top edge is the area's minimum y.
    return Rect(area.maxX() - kChipWidth - kChipInset, area.minY() + kChipInset, kChipWidth,
                kChipHeight);
}

std::string VeilDoorOverlay::identityText(bool nilWithoutIdentity) const {
    const auto& identity = env_.presenter.guardedIdentity();
    if (!identity) return nilWithoutIdentity ? "nil" : "?";
    if (identity->bundleIdentifier) return *identity->bundleIdentifier;
    if (!identity->localizedName.empty()) return identity->localizedName;
    return "?";
}

std::optional<ScreenInfo> VeilDoorOverlay::guardedScreen() const {
    const auto& identity = env_.presenter.guardedIdentity();
    if (!identity) return std::nullopt;
    const auto where = identity->locateWindow(env_.workspace, env_.capture, env_.displays);
    if (!where) return std::nullopt;
    return where->screen;
}

void VeilDoorOverlay::update() {
    const auto& card = env_.presenter.card();
    if (!card) {
        recheck_.cancel();
        recheck_ = {};
        missedAnchors_ = 0;
        shownAt_.reset();
        hiddenAt_.reset();
        hide(false);
        if (env_.presenter.chipSecondsLeft()) {
            showChip();
        } else {
            closeChip();
        }
        return;
    }
    closeChip();
    if (!env_.presenter.practicing() && !env_.engine.mayPresentDoor(presenting_)) {
        if (!presenting_ && !loggedMissingAnchor_) {
            const auto front = env_.workspace.frontmostApplication();
            const std::string frontmost =
                front && front->bundleIdentifier ? *front->bundleIdentifier : std::string("nil");
            log("door raised but not drawn: identity=" + identityText(true) +
                " frontmost=" + frontmost);
            loggedMissingAnchor_ = true;
        }
        if (!presenting_ && !recheck_.isActive()) {
            recheck_ = env_.loop.postAfter(kUndrawnRecheck, lifetime_.guard([this] {
                recheck_ = {};
                update();
            }));
        }
        registerMissedAnchor();
        return;
    }
    loggedMissingAnchor_ = false;
    missedAnchors_ = 0;
    auto screen = guardedScreen();
    if (!screen) screen = env_.presenter.practiceHero();
    // The wait before a hidden door comes back is that door's: another door in its place owes
    // nothing to it.
    if (hiddenAt_ && hiddenFor_ != openTarget()) hiddenAt_.reset();
    if (presenting_ || !hiddenAt_ || env_.loop.now() - *hiddenAt_ >= kHiddenBeforeReshow) {
        show(screen);
    }
}

std::string VeilDoorOverlay::openTarget() const {
    const auto* choice = env_.engine.interventionPhase().choice();
    return choice ? choice->target.rawValue : std::string();
}

void VeilDoorOverlay::noteHidden() {
    hiddenAt_ = env_.loop.now();
    hiddenFor_ = openTarget();
}

void VeilDoorOverlay::registerMissedAnchor() {
    if (!presenting_) return;
    if (++missedAnchors_ < kMissedAnchorsBeforeHide) return;
    if (!shownAt_ || env_.loop.now() - *shownAt_ < kMinimumShownBeforeHide) return;
    hide(false);
    noteHidden();
    missedAnchors_ = 0;
    shownAt_.reset();
}

void VeilDoorOverlay::show(const std::optional<ScreenInfo>& screen) {
    DadiStageClaim claim;
    claim.kind = DadiSurfaceKind::door;
    if (screen) claim.anchorDisplay = screen->id;
    claim.joinsAllSpaces = false;
    claim.onEscape =
        lifetime_.guard([this] { env_.presenter.leave(DoorPresenter::InputSource::escape); });
    env_.stage.present(claim);
    if (std::exchange(presenting_, true)) return;
    const std::string hero = screen ? DadiCoverage::frameText(screen->frame)
                                    : std::string("pointer screen \xE2\x80\x94 anchor unresolved");
    log("door panel: hero=" + hero + " anchor=" + identityText(false));
    shownAt_ = env_.loop.now();
    hiddenAt_.reset();
    // A new door: what is down now was pressed before it, and is told apart as it comes.
    staleKeys_.clear();
    endAnswerKey();
}

void VeilDoorOverlay::hide(bool immediate) {
    cancelSpaceHold();
    if (!presenting_) return;
    presenting_ = false;
    if (immediate) {
        if (env_.stage.current()) {
            env_.stage.disarmClose();
            env_.stage.teardown();
        }
    } else {
        env_.stage.release(DadiSurfaceKind::door);
    }
}

namespace {

// The key that answered, as the presenter names it.
DoorPresenter::InputSource keySource(const DoorKeyEvent& event) {
    return event.key == DoorKeyEvent::Key::space ? DoorPresenter::InputSource::space
                                                 : DoorPresenter::InputSource::returnKey;
}

}  // namespace

bool VeilDoorOverlay::handleKey(const DoorKeyEvent& event) {
    if (!event.onStagePanel) return false;
    const int code = event.code != 0 ? event.code : -1 - static_cast<int>(event.key);
    // The key that answered stays the door's until it is released, also as the door leaves.
    if (answerKey_ && *answerKey_ == code) {
        answerKeyEvent(event);
        return true;
    }
    // The door gone, a stage that still keeps the keyboard for that key takes every other key
    // too: they are meant for no door (an Escape would leave one that is no longer there).
    if (!presenting_) return answerKey_.has_value();
    if (!takesKeys()) {
        // Before the answers have appeared every key is swallowed, Escape too (the panel asks
        // this monitor first): it was meant for the window the door covers.
        if (event.type == DoorKeyEvent::Type::keyDown) {
            staleKeys_[code] = std::nullopt;
        } else if (event.type == DoorKeyEvent::Type::keyUp && !event.autoRepeat) {
            if (const auto it = staleKeys_.find(code); it != staleKeys_.end()) {
                it->second = env_.loop.now();
            }
        }
        return true;
    }
    if (staleKey(event, code)) return true;

    DoorFace face = DoorFace::none;
    ContinueFriction friction = ContinueFriction::click;
    if (const auto& card = env_.presenter.card()) {
        if (const auto* c = std::get_if<DoorPresenter::Card>(&*card)) {
            face = DoorFace::card;
            friction = c->friction;
        } else {
            face = DoorFace::typedReason;
        }
    }
    const auto action = DoorKeys::route(event, presenting_, face, friction);
    if (DoorKeys::answers(action)) {
        cancelSpaceHold();
        keepAnswerKey(code, event.nativeCode);
    }
    switch (action) {
        case DoorKeyAction::passOn:
        case DoorKeyAction::swallow:
            break;
        case DoorKeyAction::cancelHoldPassOn:
            releaseSpaceHold();
            break;
        case DoorKeyAction::leave:
            env_.presenter.leave(keySource(event));
            break;
        case DoorKeyAction::continueByKey:
            env_.presenter.requestContinue(keySource(event));
            break;
        case DoorKeyAction::wrongCall:
            env_.presenter.wrongCall();
            break;
        case DoorKeyAction::startSpaceHold:
            spaceCode_ = code;
            spaceNative_ = event.nativeCode;
            startSpaceHold();
            break;
    }
    return DoorKeys::swallows(action);
}

bool VeilDoorOverlay::staleKey(const DoorKeyEvent& event, int code) {
    const auto it = staleKeys_.find(code);
    if (it == staleKeys_.end()) return false;
    const Date now = env_.loop.now();
    if (event.type == DoorKeyEvent::Type::keyDown) {
        // A press within the grace after its release is the second half of a repeat the toolkit
        // did not mark: the key is still down.
        if (it->second && now - *it->second > kSpaceReleaseGrace) {
            staleKeys_.erase(it);
            return false;
        }
        it->second.reset();
        return true;
    }
    if (event.type == DoorKeyEvent::Type::keyUp && !event.autoRepeat) it->second = now;
    return true;
}

void VeilDoorOverlay::keepAnswerKey(int code, int nativeCode) {
    answerKey_ = code;
    answerNative_ = nativeCode;
    answerReleased_.cancel();
    answerReleased_ = {};
    answerLimit_.cancel();
    answerLimit_ =
        env_.loop.postAfter(kAnswerKeyLimit, lifetime_.guard([this] { answerLimitDue(); }));
    env_.stage.keepKeyboard(true);
}

void VeilDoorOverlay::answerLimitDue() {
    answerLimit_ = {};
    // A loaded machine can take longer than the limit between the answer and the person's
    // release: while the keyboard says the key is down, its repeats still have to go nowhere.
    if (env_.stage.keyDown(answerNative_) == true) {
        answerLimit_ =
            env_.loop.postAfter(kSpaceReleaseGrace, lifetime_.guard([this] { answerLimitDue(); }));
        return;
    }
    endAnswerKey();
}

void VeilDoorOverlay::answerKeyEvent(const DoorKeyEvent& event) {
    if (event.type == DoorKeyEvent::Type::keyDown) {
        // Still down: a repeat, marked or not.
        answerReleased_.cancel();
        answerReleased_ = {};
        return;
    }
    if (event.type != DoorKeyEvent::Type::keyUp || event.autoRepeat) return;
    if (answerReleased_.isActive()) return;
    answerReleased_ =
        env_.loop.postAfter(kSpaceReleaseGrace, lifetime_.guard([this] { answerReleaseDue(); }));
}

void VeilDoorOverlay::answerReleaseDue() {
    answerReleased_ = {};
    // The grace is a guess at how soon the press of a repeat follows its release: on a loaded
    // machine this loop may not have read that press yet. The keyboard itself says whether the
    // key is still down; while it is, the stage keeps it and asks again a moment later (its
    // events may also be going to another window now).
    if (env_.stage.keyDown(answerNative_) == true) {
        answerReleased_ = env_.loop.postAfter(kSpaceReleaseGrace,
                                              lifetime_.guard([this] { answerReleaseDue(); }));
        return;
    }
    endAnswerKey();
}

void VeilDoorOverlay::endAnswerKey() {
    answerReleased_.cancel();
    answerReleased_ = {};
    answerLimit_.cancel();
    answerLimit_ = {};
    answerNative_ = 0;
    if (!std::exchange(answerKey_, std::nullopt)) return;
    env_.stage.keepKeyboard(false);
}

void VeilDoorOverlay::startSpaceHold() {
    if (spaceReleased_.isActive()) {
        // The release was half of a key repeat: the hold goes on from where it was.
        spaceReleased_.cancel();
        spaceReleased_ = {};
        if (spaceHoldDue_) completeSpaceHold();
        return;
    }
    if (spaceHold_.isActive()) return;
    env_.presenter.setSpaceHeld(true);
    spaceHold_ = env_.loop.postAfter(kSpaceHold, lifetime_.guard([this] {
        spaceHold_ = {};
        if (spaceReleased_.isActive()) {
            spaceHoldDue_ = true;  // completes only if the key turns out to be still down
            return;
        }
        completeSpaceHold();
    }));
}

void VeilDoorOverlay::releaseSpaceHold() {
    if (!spaceHold_.isActive() || spaceReleased_.isActive()) return;
    spaceReleased_ =
        env_.loop.postAfter(kSpaceReleaseGrace, lifetime_.guard([this] { cancelSpaceHold(); }));
}

void VeilDoorOverlay::completeSpaceHold() {
    cancelSpaceHold();
    // Still down as the door goes: its repeats stay with the door until it is released.
    keepAnswerKey(spaceCode_ != 0 ? spaceCode_ : -1 - static_cast<int>(DoorKeyEvent::Key::space),
                  spaceNative_);
    env_.presenter.requestContinue(DoorPresenter::InputSource::space);
}

void VeilDoorOverlay::cancelSpaceHold() {
    spaceHold_.cancel();
    spaceHold_ = {};
    spaceReleased_.cancel();
    spaceReleased_ = {};
    spaceHoldDue_ = false;
    env_.presenter.setSpaceHeld(false);
}

void VeilDoorOverlay::showChip() {
    if (env_.chip.shown()) return;
    auto screen = guardedScreen();
    if (!screen) screen = env_.displays.mainScreen();
    if (!screen) {
        const auto screens = env_.displays.screens();
        if (!screens.empty()) screen = screens.front();
    }
    if (!screen) return;
    env_.chip.show(chipFrame(*screen));
}

void VeilDoorOverlay::closeChip() {
    if (env_.chip.shown()) env_.chip.close();
}

void VeilDoorOverlay::teardown() {
    endAnswerKey();
    missedAnchors_ = 0;
    shownAt_.reset();
    hiddenAt_.reset();
    hide(true);
    closeChip();
}

}  // namespace lumivex
