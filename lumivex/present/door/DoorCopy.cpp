#include "lumivex/present/door/DoorCopy.h"

#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserTable.h"

namespace lumivex::DoorCopy {

std::int64_t holdMinutes() {
    return static_cast<std::int64_t>(InterventionPolicy::kLeaveHoldLength / 60);
}

LeaveAction leaveActionFor(const std::optional<TargetIdentity>& guarded, bool tabsCloseByKey) {
    if (!guarded) return LeaveAction::hidesApp;
    const auto browser = Detector::browserName(guarded->bundleIdentifier);
    if (!browser) return LeaveAction::hidesApp;
    if (tabsCloseByKey) return LeaveAction::closesTab;
    return LeaveAction::hidesBrowser;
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
    return {headline, countedText(localizer, "You were here %lld minutes ago.",
                                  "Door reason line on a return; the minutes since the last door.",
                                  reason.minutesAgo)};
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
        return countedText(
            localizer,
            "Once Lumivex is watching, Leave closes the tab and holds the site for %lld minutes.",
            "Practice door: what Leave will do once protection runs; the hold in minutes.",
            holdMinutes());
    }
    if (practicing) {
        return countedText(
            localizer,
            "Once Lumivex is watching, Leave hides the browser's window and holds the site for "
            "%lld minutes. Browsers here can't be told to close a tab.",
            "Practice door on a desktop where no browser takes commands: what Leave will do once "
            "protection runs; the hold in minutes.",
            holdMinutes());
    }
    // Texts with several insertions are given the count once to choose the form and again
    // among the insertions.
    if (heldMinutes) {
        return countedText(localizer, "%@ is held for %lld more minutes.",
                           "Door: the target's Leave hold is still running; the name and "
                           "the minutes left.",
                           *heldMinutes, {targetName, *heldMinutes});
    }
    if (action == LeaveAction::closesTab) {
        return countedText(localizer, "Leave closes this tab and holds %@ for %lld minutes.",
                           "Door: what Leave does to a browser page; the name and the hold "
                           "in minutes.",
                           holdMinutes(), {targetName, holdMinutes()});
    }
    const std::string browser =
        !browserName.empty() ? browserName
                             : localizer.text("the browser",
                                              "Door: names a browser whose name is not known, in "
                                              "\u201cLeave hides %@'s window\u201d.");
    if (action == LeaveAction::hidesLastTab) {
        return countedText(localizer,
                           "This is the window's last tab, so Leave hides %@'s window and "
                           "holds %@ for %lld minutes.",
                           "Door: Leave will not close a browser window's only tab (that "
                           "would close the browser) and hides the window instead; the "
                           "browser's name, the name and the hold in minutes.",
                           holdMinutes(), {browser, targetName, holdMinutes()});
    }
    if (action == LeaveAction::hidesTabsUnknown) {
        return countedText(localizer,
                           "Leave can't count this window's tabs, so it hides %@'s window "
                           "and holds %@ for %lld minutes.",
                           "Door: the browser does not tell its tabs (it is not on the "
                           "accessibility bus), so Leave hides its window; the browser's "
                           "name, the name and the hold in minutes.",
                           holdMinutes(), {browser, targetName, holdMinutes()});
    }
    if (action == LeaveAction::holdsPageChanged) {
        return countedText(localizer,
                           "This tab shows another page now, so Leave leaves it open and "
                           "holds %@ for %lld minutes.",
                           "Door: the page changed under the door; the name and the hold "
                           "in minutes.",
                           holdMinutes(), {targetName, holdMinutes()});
    }
    if (action == LeaveAction::hidesBrowser) {
        return countedText(localizer, "Leave hides %@'s window and holds %@ for %lld minutes.",
                           "Door: what Leave does to a page in a browser it cannot close tabs "
                           "in; the browser's name, the name and the hold in minutes.",
                           holdMinutes(), {browser, targetName, holdMinutes()});
    }
    return countedText(localizer, "Leave hides this app and holds %@ for %lld minutes.",
                       "Door: what Leave does to an application; the name and the hold in "
                       "minutes.",
                       holdMinutes(), {targetName, holdMinutes()});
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
