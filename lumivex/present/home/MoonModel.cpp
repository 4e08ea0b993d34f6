#include "lumivex/present/home/MoonModel.h"

#include <algorithm>
#include <utility>

#include "lumivex/present/home/HomeWording.h"

namespace lumivex::home {

MoonModel::MoonModel(Environment environment)
    : env_(std::move(environment)),
      shown_(NurtureMoon::Reading::neverMarked(env_.localizer)),
      settled_(shown_) {}

MoonModel::~MoonModel() {
    waxTask_.cancel();
    demoTask_.cancel();
    glintTask_.cancel();
}

// ---- The reading ----

void MoonModel::refresh() {
    if (waxTask_.isActive()) return;
    const bool stored = env_.defaults.boolean(NurtureMoon::kFirstMarkLandedKey).value_or(false);
    const NurtureMoon::Reading reading = NurtureMoon::reading(
        env_.port.dailyAggregates(), stored, env_.loop.now(), env_.calendar, env_.localizer);
    if (reading.everMarked && !stored)
        env_.defaults.setBool(NurtureMoon::kFirstMarkLandedKey, true);
    const auto lastShown =
        int(std::max<std::int64_t>(0, env_.defaults.integer(kLastShownMarksKey).value_or(0)));
    settled_ = reading;
    animation_ = 0;
    if (lastShown < reading.marks) {
        const bool marked = lastShown >= 1 || stored;
        NurtureMoon::Reading from;
        from.marks = lastShown;
        from.countedDays = reading.countedDays;
        from.everMarked = marked;
        from.phase = marked ? lastShown * NurtureMoon::kPhaseSpan / NurtureMoon::kCapacity +
                                  NurtureMoon::kPhaseFloor
                            : 0;
        from.fullMonth = lastShown == NurtureMoon::kCapacity;
        from.sentence = NurtureMoon::sentence(lastShown, marked, env_.localizer);
        from.tag = NurtureMoon::tag(lastShown, marked, env_.localizer);
        shown_ = std::move(from);
        waxPending_ = true;
        attemptWax();
    } else {
        shown_ = reading;
        waxPending_ = false;
        // Absent counts as none shown: a Home with no marks writes nothing.
        if (lastShown != reading.marks) env_.defaults.setInteger(kLastShownMarksKey, reading.marks);
    }
    notify();
}

bool MoonModel::canShowAttention() const {
    const HomeSituation& s = env_.situation;
    return !s.state.notice && !s.state.choosing && !s.launcherOpen && !s.review && s.windowVisible;
}

void MoonModel::attemptWax() {
    if (!waxPending_ || waxTask_.isActive() || demoRunning_) return;
    if (!canShowAttention()) return;
    waxPending_ = false;
    const NurtureMoon::Reading target = settled_;
    const double duration = env_.situation.reduceMotion ? kWaxDurationReduced : kWaxDuration;
    waxTask_ = env_.loop.postAfter(kWaxLead, [this, target, duration] {
        shown_ = target;
        animation_ = duration;
        notify();
        waxTask_ = env_.loop.postAfter(duration, [this, target] {
            env_.defaults.setInteger(kLastShownMarksKey, target.marks);
            animation_ = 0;
            waxTask_ = {};
            attemptDemonstration();
            notify();
        });
    });
}

void MoonModel::stopWax() {
    waxTask_.cancel();
    waxTask_ = {};
}

// ---- The first-run demonstration ----

void MoonModel::attemptDemonstration() {
    const HomeSituation& s = env_.situation;
    if (s.launcherOpened || demonstrated_ || s.reduceMotion) return;
    if (s.state.state != AppState::idle) return;
    if (waxTask_.isActive() || waxPending_) return;
    if (!canShowAttention()) return;
    demonstrated_ = true;
    demoRunning_ = true;
    runDemonstrationStep(0, env_.loop.clock().elapsed());
}

void MoonModel::runDemonstrationStep(std::size_t index, double start) {
    const auto steps = NurtureMoon::Demonstration::Schedule::home().steps();
    if (index >= steps.size()) {
        demoRunning_ = false;
        demoTask_ = {};
        attemptWax();
        notify();
        return;
    }
    const double delay = std::max(0.0, start + steps[index].start - env_.loop.clock().elapsed());
    const std::uint64_t generation = demoGeneration_;
    demoTask_ = env_.loop.postAfter(delay, [this, index, start, generation, steps] {
        if (generation != demoGeneration_) return;
        demoPhase_ = steps[index].phase;
        notify();
        if (demoPhase_ == Phase::pressCue || demoPhase_ == Phase::secondPressCue) {
            pressCue([this, index, start] { runDemonstrationStep(index + 1, start); });
        } else {
            runDemonstrationStep(index + 1, start);
        }
    });
}

void MoonModel::pressCue(std::function<void()> then) {
    pressed_ = 1;
    notify();
    const std::uint64_t generation = demoGeneration_;
    demoTask_ = env_.loop.postAfter(kPressDown, [this, generation, then = std::move(then)] {
        if (generation != demoGeneration_) return;
        pressed_ = 0;
        ++cueRings_;
        notify();
        then();
    });
}

void MoonModel::endDemonstration() {
    const bool touched = demoRunning_ || demoPhase_ != Phase::done || pressed_ != 0;
    demoTask_.cancel();
    demoTask_ = {};
    ++demoGeneration_;
    demoRunning_ = false;
    demoPhase_ = Phase::done;
    pressed_ = 0;
    if (touched) notify();
}

bool MoonModel::demonstrationOpen() const {
    return demoPhase_ == Phase::opening || demoPhase_ == Phase::holding ||
           demoPhase_ == Phase::secondPressCue;
}

// ---- Glint, hover and openness ----

void MoonModel::glint() {
    if (env_.situation.state.state != AppState::idle || env_.situation.reduceMotion || glinting_)
        return;
    glinting_ = true;
    notify();
    glintTask_ = env_.loop.postAfter(kGlintRise, [this] {
        glinting_ = false;
        notify();
    });
}

void MoonModel::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    notify();
}

double MoonModel::openness() const {
    if (demonstrationOpen() || env_.situation.launcherOpen) return 1.0;
    if (hovered_ && !env_.situation.reduceMotion) return 0.04;
    return 0;
}

bool MoonModel::restFaded() const {
    return demonstrationOpen() || env_.situation.launcherOpen;
}

// ---- The record's info popover and the line under the moon ----

void MoonModel::setRecordInfoOpen(bool open) {
    if (open == recordInfoOpen_) return;
    recordInfoOpen_ = open;
    notify();
}

std::optional<MoonModel::Line> MoonModel::line() const {
    if (env_.situation.state.state != AppState::idle) return std::nullopt;
    if (!env_.situation.launcherOpened) return Line{moonHint(env_.localizer), std::nullopt, false};
    return Line{moonLitLine(shown_, env_.localizer), recordExplanation(shown_, env_.localizer),
                true};
}

}  // namespace lumivex::home
