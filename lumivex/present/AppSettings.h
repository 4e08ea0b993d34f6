#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "lumivex/platform/storage/UserDefaults.h"

namespace lumivex {

// One of the app's own settings as the user defaults hold it: its key, its type and the value it
// has while no value of that type is stored.
template <class T>
struct Setting {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t>);

    std::string_view key;
    T fallback;

    T read(const UserDefaults& defaults) const {
        if constexpr (std::is_same_v<T, bool>) {
            return defaults.boolean(key).value_or(fallback);
        } else {
            return defaults.integer(key).value_or(fallback);
        }
    }
    void write(UserDefaults& defaults, T value) const {
        if constexpr (std::is_same_v<T, bool>) {
            defaults.setBool(key, value);
        } else {
            defaults.setInteger(key, value);
        }
    }
};

// The app's own settings, each listed here once; every reader and writer goes through this table
// (an observer names `key`). The engine's tunables are EngineSettings'; what the person guards,
// Intent's and CommitmentPolicy's keys.
struct AppSettings {
    // The onboarding was finished.
    static constexpr Setting<bool> didOnboard{"beta.didOnboard", false};
    // The furthest onboarding step reached.
    static constexpr Setting<std::int64_t> onboardingStep{"beta.onboardingStep", 0};
    // The sky is drawn with GL where a renderer is present; false keeps the painted fallback.
    static constexpr Setting<bool> heroSky{"beta.heroSky", true};
    // The countdown chip beside a display's notch.
    static constexpr Setting<bool> showNotchChip{"beta.showNotchChip", true};
    // A sound at the edge of a Focus block or rest.
    static constexpr Setting<bool> boundarySound{"beta.boundarySound", true};
    // A Focus was running when the app last stopped.
    static constexpr Setting<bool> guardWasRunning{"beta.guardWasRunning", false};
    // The main screen acts as a built-in display with a notch, so the chip can be seen.
    static constexpr Setting<bool> simulatedNotch{"debug.simulatedNotch", false};
};

}  // namespace lumivex
