#pragma once

#include <optional>

#include "lumivex/model/FocusStructure.h"
#include "lumivex/platform/Date.h"

// Helpers for starting a Focus.
namespace lumivex::GuardArming {

// The planned end of a Focus started at `now` with `structure`; always present.
std::optional<Date> deadline(const FocusStructure& structure, Date now);

}  // namespace lumivex::GuardArming
