#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Clock.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/countdown/NotchCountdown.h"

namespace lumivex {

// The one holder of the running grant's and the running hold's countdowns, for the chip, the
// tray and Home. It keeps no timer and clears nothing by itself: the intervention presenter sets
// and clears both countdowns; `changed` is told after each change. Main loop only.
class NotchCountdownSource {
  public:
    NotchCountdownSource(const Clock& clock, const Localizer& localizer)
        : clock_(clock), localizer_(localizer) {}
    NotchCountdownSource(const NotchCountdownSource&) = delete;
    NotchCountdownSource& operator=(const NotchCountdownSource&) = delete;

    const std::optional<NotchCountdown>& grant() const { return grant_; }
    const std::optional<NotchCountdown>& hold() const { return hold_; }
    // What a reader shows: the grant when one runs, else the hold.
    const std::optional<NotchCountdown>& current() const { return grant_ ? grant_ : hold_; }

    // Told after every change, even to an equal value.
    const Signal<Change>& changed() const { return changed_; }

    // A grant on the target with this presentation label running `length` seconds from now (the
    // length is kept as given).
    void presentGrant(const std::string& label, TimeInterval length);
    // A hold on the target running `length` seconds from now (a negative length counts as 0).
    void presentHold(const std::string& label, TimeInterval length);
    // Clear the hold / the grant; the listener is told only when there was one.
    void retireHold();
    void retireGrant();

  private:
    NotchCountdown make(std::string stateWord, const std::string& label, TimeInterval length,
                        NotchCountdown::Granularity granularity) const;
    void notify() const { changed_.emit(Change::state); }

    const Clock& clock_;
    const Localizer& localizer_;
    std::optional<NotchCountdown> grant_;
    std::optional<NotchCountdown> hold_;
    Signal<Change> changed_;
};

}  // namespace lumivex
