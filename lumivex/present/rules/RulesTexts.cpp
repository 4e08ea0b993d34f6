#include "lumivex/present/rules/RulesTexts.h"

#include "lumivex/platform/time/LocaleClock.h"

namespace lumivex::rules {

RulesTexts RulesTexts::make(const Localizer& l) {
    RulesTexts t;
    t.alwaysSection = l.text("Always", "Rules sidebar: header of the Always on section.");
    t.focusesSection = l.text("Focuses", "Rules sidebar: header of the list of Focus modes.");
    t.alwaysOnRow = l.text("Always on", "Rules sidebar: the Always on row.");
    t.useThisFocus = l.text("Use this Focus",
                            "Rules sidebar: tooltip of the radio on an "
                            "unselected Focus.");
    t.rename = l.text("Rename", "Rules sidebar: context menu item that renames a Focus.");
    t.deleteItem = l.text("Delete…", "Rules sidebar: context menu item that deletes a Focus.");
    t.addFocus = l.text("Add a Focus", "Rules sidebar: the add button.");
    t.deleteSelectedFocus =
        l.text("Delete the selected Focus", "Rules sidebar: the remove button.");
    t.deleteFocusButton = l.text("Delete Focus", "Rules: the button that confirms a deletion.");
    t.cancel = l.text("Cancel", "Rules: the button that keeps a Focus after all.");

    t.headerCaption = l.text("These rules apply only while this Focus is running.",
                             "Rules: under a Focus's name.");
    t.symbolTooltip =
        l.text("Change this Focus\u2019s symbol", "Rules: tooltip of the Focus symbol menu.");
    t.symbolLabel = l.text("Focus symbol", "Rules: VoiceOver label of the Focus symbol menu.");
    t.nameLabel = l.text("Focus name", "Rules: VoiceOver label of the Focus name field.");

    t.alwaysOnTitle = l.text("Always on", "Rules: title of the Always on detail.");
    t.alwaysOnCaption = l.text("Runs whenever Lumivex runs. Nothing to start.",
                               "Rules: under the Always on title.");

    t.noticeTheseSection = l.text("Notice these", "Rules: header of a Focus's categories.");
    t.alwaysOnCaptionInRow =
        l.text("always on", "Rules: after a category's name when Always on guards it.");
    t.alwaysOnCategoryHelp = l.text("Always on. Change it under Always on.",
                                    "Rules: help on a category row that Always on guards.");
    t.sitesSection = l.text("Sites \u00B7 optional", "Rules: header of the exact sites.");
    t.appsSection = l.text("Apps \u00B7 optional", "Rules: header of the exact apps.");
    // A documentation domain: it names no real site.
    t.sitePlaceholder = "example.com";
    t.add = l.text("Add", "Rules: adds the typed site.");
    t.chooseRunningApp =
        l.text("Choose a running app\u2026", "Rules: menu of the applications running now.");
    t.advancedBundleID = l.text("Advanced: enter an application id",
                                "Rules: the disclosure with the typed app fields.");
    t.appNamePlaceholder = l.text("App name", "Rules: placeholder of the typed app's name.");
    t.bundleIDPlaceholder = "com.example.App";
    t.addApp = l.text("Add app", "Rules: adds the typed app.");

    t.scheduleSection =
        l.text("Runs automatically \u00B7 optional", "Rules: header of a Focus's schedules.");
    t.addSchedule = l.text("Add a schedule", "Rules: adds a schedule window.");
    t.from = l.text("From", "Rules: VoiceOver label of a schedule's start time.");
    t.to = l.text("to", "Rules: between a schedule's start and end times.");
    t.twentyFourHourClock = uses24HourClock(l);
    t.toLabel = l.text("To", "Rules: VoiceOver label of a schedule's end time.");
    t.openNow = l.text("Open now", "Rules: a schedule window that is open at this moment.");
    t.removeSchedule =
        l.text("Remove this schedule", "Rules: VoiceOver label of a schedule's remove button.");
    t.restPickerLabel =
        l.text("During rests, allow", "Rules: label of the picker of a Focus's rest mode.");
    t.restNothing = l.text("Nothing \u00B7 Always on only",
                           "Rules: rest mode choice under which only Always on guards.");

    t.categoriesSection = l.text("Categories", "Rules: header of Always on's categories.");
    t.keepItOn = l.text("Keep it on", "Rules: cancels a pending Always on turn-off.");
    return t;
}

}  // namespace lumivex::rules
