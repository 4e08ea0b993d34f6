#include "lumivex/present/review/ReviewRange.h"

namespace lumivex::review {

std::string label(ReviewRange range, const Localizer& localizer) {
    return localizer.plural("%lld days", "Review's range picker: a span of days (7, 30 or 90).",
                            days(range));
}

}  // namespace lumivex::review
