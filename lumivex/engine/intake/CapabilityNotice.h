#pragma once

#include <optional>
#include <set>
#include <string>

#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

class Intent;

// The sentence that tells the views which selected categories or exact sites cannot be observed
// with the access granted; none when nothing is missing.
namespace capabilityNotice {

// From what is selected and what is ready. A pure function.
std::optional<std::string> notice(const std::set<std::string, std::less<>>& selectedCategoryNames,
                                  bool hasExactSiteTargets, const CapabilitySnapshot& capabilities,
                                  const Localizer& localizer);

// The categories selected now: each one Always on holds, else each one the active mode (the mode
// whose id is the active id; none when no mode has it) has an entry other than off for.
std::set<std::string, std::less<>> selectedCategories(const Intent& intent);

// The notice for the current choice: the selected categories, whether the active mode has an
// exact site rule (Always on sites do not count), and the engine's snapshot.
std::optional<std::string> notice(const Intent& intent, const CapabilitySnapshot& capabilities,
                                  const Localizer& localizer);

}  // namespace capabilityNotice

}  // namespace lumivex
