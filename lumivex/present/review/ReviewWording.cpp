#include "lumivex/present/review/ReviewWording.h"

#include "lumivex/platform/text/Localizer.h"

namespace lumivex::review {

ReviewWording ReviewWording::of(const Localizer& l) {
    ReviewWording w;
    w.rangePicker = l.text("Range", "Review: VoiceOver name of the range picker (7/30/90 days).");
    w.nightsPage = l.text("Nights and outcomes", "Review: the first page.");
    w.whenPage = l.text("When and categories", "Review: the second page.");
    w.rulesLink =
        l.text("Adjust what\xE2\x80\x99s watched in Rules", "Review: the link to Rules.") +
        " \xE2\x80\xBA";
    w.rulesLinkSpoken = l.text("Adjust what\xE2\x80\x99s watched. Opens Rules",
                               "Review: VoiceOver label of the link to Rules.");
    w.stripHelp = l.text(
        "The last 30 calendar days, ending yesterday. A lit day uses the moon\xE2\x80\x99s "
        "recorded-day rule. Days with no Lumivex record are empty.",
        "Help for Review's calendar strip, distinct from the moon's recorded-day window.");
    w.title = l.text("Recent outcomes", "Review: the title.");
    w.empty = l.text("Nothing to review yet. Outcomes appear here after Lumivex shows a notice.",
                     "Review: shown before any notice.");
    w.rangeTotal = l.text("notices in range", "Review: under the first number.");
    w.timesLeft = l.text("times left", "Review: under the second number.");
    w.stripCaption = l.text("Last 30 nights", "Review: caption of the strip of nights.");
    w.noPattern = l.text("Not enough notices yet to show a pattern.",
                         "Review: in the hour ring when it has too few notices.");
    w.hourCaption =
        l.text("When notices happen \xC2\xB7 last 30 days", "Review: caption of the hour ring.");
    w.afterLeave = l.text("After a leave", "Review: caption of the after-a-leave counts.");
    return w;
}

}  // namespace lumivex::review
