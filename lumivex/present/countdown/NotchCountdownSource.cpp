#include "lumivex/present/countdown/NotchCountdownSource.h"

#include <algorithm>

#include "lumivex/model/Intent.h"

namespace lumivex {

NotchCountdown NotchCountdownSource::make(std::string stateWord, const std::string& label,
                                          TimeInterval length,
                                          NotchCountdown::Granularity granularity) const {
    return NotchCountdown{std::move(stateWord),
                          Intent::displayName(label, localizer_),
                          label,
                          length,
                          0,
                          clock_.now(),
                          granularity};
}

void NotchCountdownSource::presentGrant(const std::string& label, TimeInterval length) {
    grant_ = make(localizer_.text("Continuing",
                                  "Notch countdown: the state while a Continue grant runs, as in "
                                  "\"Continuing Adult · 9:42\"."),
                  label, length, NotchCountdown::Granularity::seconds);
    notify();
}

void NotchCountdownSource::presentHold(const std::string& label, TimeInterval length) {
    hold_ = make(localizer_.text("Holding",
                                 "Notch countdown: the state while a Leave hold runs, as in "
                                 "\"Holding Adult · 14 min\"."),
                 label, std::max(0.0, length), NotchCountdown::Granularity::minutes);
    notify();
}

void NotchCountdownSource::retireHold() {
    if (!hold_) return;
    hold_.reset();
    notify();
}

void NotchCountdownSource::retireGrant() {
    if (!grant_) return;
    grant_.reset();
    notify();
}

}  // namespace lumivex
