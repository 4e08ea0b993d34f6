#include "lumivex/model/GuardArming.h"

namespace lumivex::GuardArming {

std::optional<Date> deadline(const FocusStructure& structure, Date now) {
    return now + structure.totalDuration();
}

}  // namespace lumivex::GuardArming
