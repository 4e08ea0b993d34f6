#include "lumivex/present/door/DoorCopy.h"

#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserTable.h"

namespace lumivex::DoorCopy {

namespace {

// The door's texts that vary with a count, each with its English forms and translator comment.
constexpr PluralText kHereMinutesAgo{
    "You were here %lld minutes ago.",
    "You were here %lld minute ago.",
    "Door reason line on a return; the minutes since the last door.",
};
constexpr PluralText kHeld{
    "%@ is held for %lld more minutes.",
    "%@ is held for %lld more minute.",
    "Door: the target's Leave hold is still running; the name and the minutes left.",
};
constexpr PluralText kClosesTab{
    "Leave closes this tab and holds %@ for %lld minutes.",
    "Leave closes this tab and holds %@ for %lld minute.",
    "Door: what Leave does to a browser page; the name and the hold in minutes.",
};
constexpr PluralText kHidesWindow{
    "Leave hides this %@ window and holds %@ for %lld minutes.",
    "Leave hides this %@ window and holds %@ for %lld minute.",
    "Door: what Leave does to a page in a browser it cannot close tabs in: it hides the one "
    "window the page is in, not the browser's other windows; the browser's name, the name and "
    "the hold in minutes.",
};
constexpr PluralText kHidesLastTab{
    "This is the window's last tab, so Leave hides that window and holds %@ for %lld minutes.",
    "This is the window's last tab, so Leave hides that window and holds %@ for %lld minute.",
    "Door: Leave will not close a browser window's only tab (that would close the browser) and "
    "hides that one window instead; the name and the hold in minutes.",
};
constexpr PluralText kHidesTabsUnknown{
    "Leave can't count this window's tabs, so it hides the window and holds %@ for %lld minutes.",
    "Leave can't count this window's tabs, so it hides the window and holds %@ for %lld minute.",
    "Door: the browser does not tell its tabs (it is not on the accessibility bus), so Leave "
    "hides the one window the page is in; the name and the hold in minutes.",
};
constexpr PluralText kHoldsPageChanged{
    "This tab shows another page now, so Leave leaves it open and holds %@ for %lld minutes.",
    "This tab shows another page now, so Leave leaves it open and holds %@ for %lld minute.",
    "Door: the page changed under the door; the name and the hold in minutes.",
};
constexpr PluralText kHidesApp{
    "Leave hides this app and holds %@ for %lld minutes.",
    "Leave hides this app and holds %@ for %lld minute.",
    "Door: what Leave does to an application; the name and the hold in minutes.",
};
constexpr PluralText kPracticeCloses{
    "Once Lumivex is watching, Leave closes the tab and holds the site for %lld minutes.",
    "Once Lumivex is watching, Leave closes the tab and holds the site for %lld minute.",
    "Practice door: what Leave will do once protection runs; the hold in minutes.",
};
constexpr PluralText kPracticeHides{
    "Once Lumivex is watching, Leave hides the page's window and holds the site for %lld "
    "minutes. Browsers here can't be told to close a tab.",
    "Once Lumivex is watching, Leave hides the page's window and holds the site for %lld "
    "minute. Browsers here can't be told to close a tab.",
    "Practice door on a desktop where no browser takes commands: what Leave will do once "
    "protection runs; the hold in minutes.",
};

}  // namespace

std::int64_t holdMinutes() {
    return static_cast<std::int64_t>(InterventionPolicy::kLeaveHoldLength / 60);
}

LeaveAction leaveActionFor(const std::optional<TargetIdentity>& guarded, bool tabsCloseByKey) {
    if (!guarded) return LeaveAction::hidesApp;
    const auto browser = Detector::browserName(guarded->bundleIdentifier);
    if (!browser) return LeaveAction::hidesApp;
    if (tabsCloseByKey) return LeaveAction::closesTab;
    return LeaveAction::hidesWindow;
}

LeaveAction leaveActionByKey(std::optional<TabVerdict> verdict) {
    if (!verdict) return LeaveAction::hidesTabsUnknown;
    switch (*verdict) {
        case TabVerdict::closes:
            return LeaveAction::closesTab;
        case TabVerdict::lastTab:
            return LeaveAction::hidesLastTab;
        case TabVerdict::pageChanged:
            return LeaveAction::holdsPageChanged;
        case TabVerdict::tabsUnknown:
        case TabVerdict::noWindow:
            break;
    }
    return LeaveAction::hidesTabsUnknown;
}

std::string subject(const InterventionTarget& target, const std::optional<std::string>& ruleName,
                    const Localizer& localizer) {
    if (!target.ruleID) return Intent::displayName(target.presentationLabel, localizer);
    if (ruleName) return *ruleName;
    if (target.presentationLabel == "Blocked app") {
        return localizer.text("An app you flagged",
                              "Door headline for an exact app rule whose name is not known.");
    }
    return localizer.text("A site you flagged",
                          "Door headline for an exact site rule whose name is not known.");
}

Copy cardCopy(const DadiReason& reason, const std::string& subject, const Localizer& localizer) {
    if (reason.kind == DadiReason::Kind::firstContact) {
        return {subject, localizer.text("You flagged this.",
                                        "Door reason line the first time a target is met.")};
    }
    const std::string headline =
        localizer.text("Back again?", "Door headline when the person returns to a target.");
    if (reason.minutesAgo < 1) {
        return {headline, localizer.text("You were just here.",
                                         "Door reason line on a return within the minute.")};
    }
    return {headline, countedText(localizer, kHereMinutesAgo, reason.minutesAgo)};
}

std::optional<std::string> heldPageReasonLine(const DadiReason& reason, const std::string& subject,
                                              const Localizer& localizer) {
    if (reason.kind != DadiReason::Kind::recentContact || reason.minutesAgo >= 1) {
        return std::nullopt;
    }
    return localizer.format("%@ is on hold since you left it.",
                            "Door reason line on a page of a held target that the person was not "
                            "on; the target's name.",
                            {subject});
}

std::string leaveDisclosure(const std::string& targetName, std::optional<std::int64_t> heldMinutes,
                            bool practicing, LeaveAction action, const Localizer& localizer,
                            const std::string& browserName) {
    if (practicing && action == LeaveAction::closesTab) {
        return countedText(localizer, kPracticeCloses, holdMinutes());
    }
    if (practicing) return countedText(localizer, kPracticeHides, holdMinutes());
    // Texts with several insertions are given the count once to choose the form and again
    // among the insertions.
    if (heldMinutes) return countedText(localizer, kHeld, *heldMinutes, {targetName, *heldMinutes});
    const std::vector<FormatArg> held{targetName, holdMinutes()};
    switch (action) {
        case LeaveAction::closesTab:
            return countedText(localizer, kClosesTab, holdMinutes(), held);
        case LeaveAction::hidesLastTab:
            return countedText(localizer, kHidesLastTab, holdMinutes(), held);
        case LeaveAction::hidesTabsUnknown:
            return countedText(localizer, kHidesTabsUnknown, holdMinutes(), held);
        case LeaveAction::holdsPageChanged:
            return countedText(localizer, kHoldsPageChanged, holdMinutes(), held);
        case LeaveAction::hidesWindow: {
            const std::string browser =
                !browserName.empty()
                    ? browserName
                    : localizer.text("browser",
                                     "Door: names a browser whose name is not known, in "
                                     "\u201cLeave hides this %@ window\u201d.");
            return countedText(localizer, kHidesWindow, holdMinutes(),
                               {browser, targetName, holdMinutes()});
        }
        case LeaveAction::hidesApp:
            break;
    }
    return countedText(localizer, kHidesApp, holdMinutes(), held);
}

std::string leaveLabel(std::optional<std::int64_t> heldMinutes, const Localizer& localizer) {
    if (heldMinutes) return localizer.text("Okay", "Door: the Leave button while a hold runs.");
    return localizer.text("Leave it", "Door: the Leave button.");
}

HoldKeyHint holdKeyHint(const Localizer& localizer) {
    return {
        localizer.text("hold", "Before the Space keycap at a door whose Continue is held."),
        localizer.text("Space", "The keycap drawn at a door for the Space bar."),
        localizer.text("\u2014 continue", "After the Space keycap: holding it continues."),
        localizer.text("Hold Space \u2014 continue",
                       "Door: the spoken keyboard hint for a held Continue."),
    };
}

std::string typedReasonRefusal(const Localizer& localizer) {
    return localizer.text("Say what you\u2019ll go back to.",
                          "Door: the typed reason was empty. Shown under the field.");
}

std::string practiceReasonLine(const Localizer& localizer) {
    return localizer.text("This is what the first contact looks like.",
                          "Practice door: the reason line under the headline.");
}

}  // namespace lumivex::DoorCopy
