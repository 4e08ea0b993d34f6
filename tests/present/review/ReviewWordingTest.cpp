#include <gtest/gtest.h>

#include <string>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/review/ReviewWording.h"

namespace lumivex::testing {
namespace {

using review::ReviewWording;

// Every fixed word of the pane, from the localizer, none left empty or mixed up with another.
TEST(ReviewPaneWording, EveryFixedWordComesFromTheLocalizer) {
    CatalogLocalizer localizer;
    const ReviewWording w = ReviewWording::of(localizer);
    struct Case {
        std::string ReviewWording::*field;
        const char* expected;
    };
    const Case cases[] = {
        {&ReviewWording::rangePicker, "Range"},
        {&ReviewWording::nightsPage, "Nights and outcomes"},
        {&ReviewWording::whenPage, "When and categories"},
        {&ReviewWording::rulesLink, "Adjust what\u2019s watched in Rules \u203A"},
        {&ReviewWording::rulesLinkSpoken, "Adjust what\u2019s watched. Opens Rules"},
        {&ReviewWording::stripHelp,
         "The last 30 calendar days, ending yesterday. A lit day uses the moon\u2019s recorded-day "
         "rule. Days with no Lumivex record are empty."},
        {&ReviewWording::title, "Recent outcomes"},
        {&ReviewWording::empty,
         "Nothing to review yet. Outcomes appear here after Lumivex shows a notice."},
        {&ReviewWording::rangeTotal, "notices in range"},
        {&ReviewWording::timesLeft, "times left"},
        {&ReviewWording::stripCaption, "Last 30 nights"},
        {&ReviewWording::noPattern, "Not enough notices yet to show a pattern."},
        {&ReviewWording::hourCaption, "When notices happen \u00B7 last 30 days"},
        {&ReviewWording::afterLeave, "After a leave"},
    };
    for (const Case& c : cases) EXPECT_EQ(w.*c.field, c.expected);
}

}  // namespace
}  // namespace lumivex::testing
