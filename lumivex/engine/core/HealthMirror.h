#pragma once

#include <optional>
#include <string>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/Signal.h"

namespace lumivex {

// Mirrors the event store's storage warning into `health`: a warning already set is copied at
// once, and every warning set later as the store publishes it. A cleared warning leaves `health`
// as it was (the engine's start copies the store's warning as it then stands). The returned
// subscription ends the mirror.
[[nodiscard]] inline Subscription mirrorPersistenceWarning(
    const BetaEventStore& store, Published<std::optional<std::string>>& health) {
    if (const auto& warning = store.persistenceWarning().get()) health.setIfChanged(warning);
    return store.persistenceWarning().subscribeDidChange(
        [&health](const std::optional<std::string>& warning) {
            if (warning) health.setIfChanged(warning);
        });
}

}  // namespace lumivex
