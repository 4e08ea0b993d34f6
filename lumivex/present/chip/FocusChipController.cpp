#include "lumivex/present/chip/FocusChipController.h"

#include <cmath>

namespace lumivex {

FocusChipController::FocusChipController(MainLoop& loop, const Localizer& localizer,
                                         DiagnosticsLog& log, OpenSurface openSurface,
                                         Measure measure)
    : loop_(loop),
      localizer_(localizer),
      log_(log),
      openSurface_(std::move(openSurface)),
      measure_(std::move(measure)) {}

FocusChipController::~FocusChipController() {
    timer_.cancel();
}

void FocusChipController::show(const std::optional<FocusChipSnapshot>& snapshot,
                               const std::optional<NotchCountdown>& countdown,
                               const std::optional<ChipScreen>& on,
                               const std::optional<std::string>& primaryChoiceTitle,
                               Actions actions) {
    actions_ = std::move(actions);
    if (!snapshot && !countdown) {
        hide();
        return;
    }
    if (!on || !on->notch) {
        hide();
        return;
    }
    if (model_) {
        const bool shouldAnnounce =
            snapshot &&
            (!model_->snapshot || model_->snapshot->intervalStart != snapshot->intervalStart);
        model_->snapshot = snapshot;
        if (NotchCountdown::restartsDwell(model_->countdown, countdown)) {
            model_->countdownSince = loop_.now();
        }
        model_->countdown = countdown;
        model_->primaryChoiceTitle = primaryChoiceTitle;
        if (shouldAnnounce) announce(*snapshot);
    } else {
        present(snapshot, countdown, *on->notch, *on, primaryChoiceTitle);
        if (snapshot) announce(*snapshot);
    }
    tick();
}

void FocusChipController::hide() {
    timer_.cancel();
    timer_ = {};
    surface_.reset();
    placement_.reset();
    model_.reset();
}

void FocusChipController::present(const std::optional<FocusChipSnapshot>& snapshot,
                                  const std::optional<NotchCountdown>& countdown, const Rect& notch,
                                  const ChipScreen& screen,
                                  const std::optional<std::string>& primaryChoiceTitle) {
    model_.emplace(snapshot, countdown, loop_.now(), primaryChoiceTitle);
    const auto statusMinX =
        measure_.statusItemsMinX ? measure_.statusItemsMinX(notch) : std::nullopt;
    const auto titlesMaxX = measure_.menuTitlesMaxX ? measure_.menuTitlesMaxX(notch) : std::nullopt;
    placement_ = ChipPlacer::place(notch, screen.frame, statusMinX, titlesMaxX, log_);
    if (openSurface_) surface_ = openSurface_(*this, *placement_, notch.height());
    timer_ = loop_.repeat(kTickSeconds, 0, lifetime_.guard([this] { tick(); }));
}

void FocusChipController::announce(const FocusChipSnapshot& snapshot) {
    if (!model_) return;
    const auto end = snapshot.interval.end();
    if (!end) {
        model_->announcement.reset();
        return;
    }
    // A Focus whose start is not known carries its end as its start: its length is unknown, so
    // nothing is announced rather than a made-up minute.
    if (*end == snapshot.intervalStart) return;
    const double minutes = std::max(1.0, std::round((*end - snapshot.intervalStart) / 60.0));
    const auto count = static_cast<std::int64_t>(std::min(minutes, 1e12));
    model_->announcement =
        snapshot.interval.isRest()
            ? localizer_.format("Rest \xE2\x80\x94 %lld min",
                                "Notch chip, for 2.5 s as a rest starts: its length in minutes.",
                                {count})
            : localizer_.format(
                  "Focus \xE2\x80\x94 %lld min",
                  "Notch chip, for 2.5 s as a work block starts: its length in minutes.", {count});
    const std::uint64_t token = ++announcementToken_;
    loop_.postAfter(kAnnouncementSeconds, lifetime_.guard([this, token] {
        if (!model_ || announcementToken_ != token) return;
        model_->announcement.reset();
        changed();
    }));
}

void FocusChipController::tick() {
    if (!model_) return;
    model_->now = loop_.now();
    model_->remaining = FocusChipModel::remainingAt(model_->snapshot, model_->now);
    changed();
}

void FocusChipController::changed() {
    if (surface_) surface_->modelChanged();
}

}  // namespace lumivex
