#pragma once

#include <optional>

#include "lumivex/present/card/InterventionSurfaceState.h"

namespace lumivex {

// The card panel: shown or resized for a card, torn down for none.
class InterventionWindows {
  public:
    virtual ~InterventionWindows() = default;
    virtual void present(const std::optional<InterventionSurfaceState>& state) = 0;
};

}  // namespace lumivex
