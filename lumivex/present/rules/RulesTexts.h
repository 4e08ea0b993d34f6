#pragma once

#include <string>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex::rules {

// The fixed texts of the Rules pane, localised once when the pane is made. Texts with inserted
// values come from the models' own functions.
struct RulesTexts {
    // Sidebar.
    std::string alwaysSection;
    std::string focusesSection;
    std::string alwaysOnRow;
    std::string useThisFocus;
    std::string rename;
    std::string deleteItem;
    std::string addFocus;
    std::string deleteSelectedFocus;
    std::string deleteFocusButton;
    std::string cancel;

    // Focus header.
    std::string headerCaption;
    std::string symbolTooltip;
    std::string symbolLabel;
    std::string nameLabel;

    // Always on header.
    std::string alwaysOnTitle;
    std::string alwaysOnCaption;

    // Categories, sites and apps.
    std::string noticeTheseSection;
    std::string alwaysOnCaptionInRow;  // "always on" after a category's name
    std::string alwaysOnCategoryHelp;
    std::string sitesSection;
    std::string appsSection;
    std::string sitePlaceholder;
    std::string add;
    std::string chooseRunningApp;
    std::string advancedBundleID;
    std::string appNamePlaceholder;
    std::string bundleIDPlaceholder;
    std::string addApp;

    // Schedules and rests.
    std::string scheduleSection;
    std::string addSchedule;
    std::string from;
    std::string to;
    // The schedule's time fields count hours as the locale does: 0–23, or 1–12 with AM and PM.
    bool twentyFourHourClock = true;
    std::string toLabel;
    std::string openNow;
    std::string removeSchedule;
    std::string restPickerLabel;
    std::string restNothing;

    // Always on editor.
    std::string categoriesSection;
    std::string keepItOn;

    static RulesTexts make(const Localizer& localizer);
};

}  // namespace lumivex::rules
