#pragma once

#include <optional>

#include <string>

#include "lumivex/model/FocusStructure.h"
#include "lumivex/model/WorkCommitment.h"
#include "lumivex/platform/storage/Result.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Date.h"

// Helpers for starting a Focus.
namespace lumivex::GuardArming {

// The planned end of a Focus started at `now` with `structure`; always present.
std::optional<Date> deadline(const FocusStructure& structure, Date now);

// The sentence the launcher shows when a start was refused.
std::string message(CommitmentValidationError error, const Localizer& localizer);
// The sentence for a start that failed for any other reason.
std::string message(const Error& error, const Localizer& localizer);

}  // namespace lumivex::GuardArming
