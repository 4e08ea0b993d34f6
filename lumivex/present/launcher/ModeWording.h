#pragma once

#include <set>
#include <string>
#include <vector>

#include "lumivex/model/GuardMode.h"
#include "lumivex/platform/text/Localizer.h"

// How the launcher words what a Focus mode interrupts. `floor` is always the Always on categories,
// which every mode interrupts whatever its own choice.
namespace lumivex::launcher::ModeWording {

using CategorySet = std::set<std::string, std::less<>>;

// The short names ("social", "video", …) of the interrupted categories, in the vocabulary's order.
std::vector<std::string> interruptedShortNames(const GuardMode& mode, const CategorySet& floor,
                                               const Localizer& localizer);
// Every name joined by " · " after "Interrupts", or the nothing-yet sentence.
std::string summary(const GuardMode& mode, const CategorySet& floor, const Localizer& localizer);
// At most three names in a list, with "+N" for the others, or the nothing-yet sentence.
std::string contract(const GuardMode& mode, const CategorySet& floor, const Localizer& localizer);
// "nothing yet", "adult only", "five categories" (with `unit`) or "five".
std::string categoryCount(const GuardMode& mode, const CategorySet& floor, bool unit,
                          const Localizer& localizer);

}  // namespace lumivex::launcher::ModeWording
