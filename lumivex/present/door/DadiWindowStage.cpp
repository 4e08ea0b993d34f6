#include "lumivex/present/door/DadiWindowStage.h"

#include <utility>

#include "lumivex/present/door/DadiCoverage.h"

namespace lumivex {

void DadiStageModel::setClaim(std::optional<DadiStageClaim> claim) {
    claim_ = std::move(claim);
    changed_.emit(Change::state);
}

void DadiStageModel::setHeroDisplay(std::optional<std::string> hero) {
    if (heroDisplay_ == hero) return;
    heroDisplay_ = std::move(hero);
    changed_.emit(Change::state);
}

void DadiStageModel::setClosing(bool closing) {
    if (closing_ == closing) return;
    closing_ = closing;
    changed_.emit(Change::state);
}

DadiWindowStage::DadiWindowStage(Environment environment) : env_(environment) {}

DadiWindowStage::~DadiWindowStage() {
    closeTask_.cancel();
    for (auto& screenful : screenfuls_) screenful.panel->tearDown();
}

StagePanel* DadiWindowStage::heroWindow() const {
    if (screenfuls_.empty()) return nullptr;
    if (const auto& hero = model_.heroDisplay()) {
        for (const auto& screenful : screenfuls_) {
            if (screenful.displayID == *hero) return screenful.panel.get();
        }
    }
    return screenfuls_.front().panel.get();
}

std::optional<bool> DadiWindowStage::keyDown(int nativeCode) const {
    if (nativeCode <= 0) return std::nullopt;
    const auto* hero = heroWindow();
    return hero ? hero->keyDown(nativeCode) : std::nullopt;
}

bool DadiWindowStage::owns(const StagePanel* panel) const {
    for (const auto& screenful : screenfuls_) {
        if (screenful.panel.get() == panel) return true;
    }
    return false;
}

void DadiWindowStage::present(const DadiStageClaim& claim) {
    armedClose_.reset();
    const auto previousHero = model_.heroDisplay();
    const bool opening = !current_;
    if (opening) {
        current_ = DadiSurfaceKind::door;
        model_.setClaim(claim);
    } else if (model_.closing()) {
        ++closeToken_;  // the pending close finds a stale token
        closeTask_.cancel();
        closeDue_ = false;
        model_.setClosing(false);
        model_.setClaim(claim);
    }

    const auto screens = env_.displays.screens();
    const auto pointer = DadiCoverage::screenAt(screens, env_.displays.pointerLocation(),
                                                env_.displays.mainScreen());
    std::vector<std::string> ids;
    ids.reserve(screens.size());
    for (const auto& screen : screens) ids.push_back(screen.id);
    const auto plan = DadiCoverage::plan(ids, claim.anchorDisplay,
                                         pointer ? std::optional(pointer->id) : std::nullopt);
    model_.setHeroDisplay(plan.hero);

    std::vector<std::string> built;
    built.reserve(screenfuls_.size());
    for (const auto& screenful : screenfuls_) built.push_back(screenful.displayID);
    if (built == plan.displays) {
        // Same displays in the same order: only follow moves and resolution changes.
        for (auto& screenful : screenfuls_) {
            for (const auto& screen : screens) {
                if (screen.id != screenful.displayID) continue;
                if (!(screenful.panel->frame() == screen.frame)) {
                    screenful.panel->setFrame(screen.frame);
                }
                break;
            }
        }
    } else {
        for (auto& screenful : screenfuls_) screenful.panel->tearDown();
        screenfuls_.clear();
        for (const auto& screen : screens) {
            auto panel = env_.panels.makePanel(screen, model_);
            panel->orderFront();
            log("dadi window: screen=" + DadiCoverage::frameText(screen.frame) +
                " window=" + DadiCoverage::frameText(panel->frame()) +
                " hero=" + (plan.hero && screen.id == *plan.hero ? "1" : "0"));
            screenfuls_.push_back(Screenful{std::move(panel), screen.id});
        }
    }

    for (auto& screenful : screenfuls_) {
        screenful.panel->setJoinsAllSpaces(claim.joinsAllSpaces);
        screenful.panel->setEscapeHandler(claim.onEscape);
        screenful.panel->setTakesMouse(true);
    }
    for (auto& screenful : screenfuls_) screenful.panel->orderFront();

    if (opening) {
        log("dadi stage: door opened across " + std::to_string(screenfuls_.size()) + " screen(s)");
        if (auto* hero = heroWindow()) hero->makeKey();
    } else if (model_.heroDisplay() != previousHero) {
        if (auto* hero = heroWindow()) hero->makeKey();
    }
}

void DadiWindowStage::retakeKeyboard() {
    // A stage on its way out keeps to its farewell, unless it keeps the keyboard for a key that
    // answered and is still down.
    if (!current_ || (model_.closing() && !keyboardKept_)) return;
    for (auto& screenful : screenfuls_) screenful.panel->orderFront();
    if (auto* hero = heroWindow()) hero->makeKey();
}

void DadiWindowStage::release(DadiSurfaceKind kind) {
    if (!current_) return;
    armedClose_ = kind;
    env_.loop.post(lifetime_.guard([this] {
        const auto taken = std::exchange(armedClose_, std::nullopt);
        if (current_ && taken) beginClose();
    }));
}

void DadiWindowStage::beginClose() {
    const std::uint64_t token = ++closeToken_;
    model_.setClosing(true);
    for (auto& screenful : screenfuls_) screenful.panel->setTakesMouse(false);
    const TimeInterval delay =
        env_.displays.reduceMotion() ? kReducedMotionCloseDelay : kCloseDelay;
    closeTask_.cancel();
    closeTask_ = env_.loop.postAfter(delay, lifetime_.guard([this, token] {
        if (closeToken_ != token || !model_.closing()) return;
        if (keyboardKept_) {
            // The farewell is over: the panels give the screen back to the windows under them
            // and keep only the keyboard, in one point at their screen's corner (a panel faded
            // out is drawn black where no compositor blends it).
            closeDue_ = true;
            for (auto& screenful : screenfuls_) {
                const Rect frame = screenful.panel->frame();
                screenful.panel->setFrame(Rect(frame.minX(), frame.minY(), 1, 1));
            }
            return;
        }
        teardown();
    }));
}

void DadiWindowStage::keepKeyboard(bool keep) {
    keyboardKept_ = keep;
    if (keep || !std::exchange(closeDue_, false)) return;
    if (current_ && model_.closing()) teardown();
}

void DadiWindowStage::teardown() {
    closeTask_.cancel();
    closeDue_ = false;
    auto screenfuls = std::move(screenfuls_);
    screenfuls_.clear();
    for (auto& screenful : screenfuls) {
        log("dadi teardown: window=" + DadiCoverage::frameText(screenful.panel->frame()));
        screenful.panel->tearDown();
    }
    current_.reset();
    model_.setClosing(false);
    model_.setHeroDisplay(std::nullopt);
    if (model_.claim()) model_.setClaim(std::nullopt);
}

}  // namespace lumivex
