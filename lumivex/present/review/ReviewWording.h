#pragma once

#include <string>

namespace lumivex {
class Localizer;
}

namespace lumivex::review {

// The fixed words of the Review pane: its pages, captions, the link to Rules and the lines shown
// before there is anything to show. The figures' own sentences come with the snapshot.
struct ReviewWording {
    std::string rangePicker;  // the range picker's spoken name
    std::string nightsPage;   // page one, as the page buttons speak it
    std::string whenPage;     // page two
    std::string rulesLink;    // drawn, with its chevron
    std::string rulesLinkSpoken;
    std::string stripHelp;  // what the strip of nights counts
    std::string title;
    std::string empty;  // the line under the title before any notice
    std::string rangeTotal;
    std::string timesLeft;
    std::string stripCaption;
    std::string noPattern;  // in the hour ring with too few notices
    std::string hourCaption;
    std::string afterLeave;

    bool operator==(const ReviewWording&) const = default;
    static ReviewWording of(const Localizer& localizer);
};

}  // namespace lumivex::review
