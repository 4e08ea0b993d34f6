#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/engine/policy/InterventionContext.h"
#include "lumivex/engine/policy/TabVerdict.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// The door's texts. Every one goes through the localizer.
namespace DoorCopy {

// The minutes a Leave holds its target, from the policy's own hold length.
std::int64_t holdMinutes();

// What Leave does to the guarded window: close the site's tab with the browser's close-tab key,
// hide the one browser window that shows the page where no tab can be closed (a desktop that sends
// no keys), or hide the application. Where the tab closes by key, Leave hides that window instead
// (the browser keeps its tabs and its other windows) when the tab is its window's last one (the key
// would close the browser) or when the window's tabs cannot be counted; it only holds the site,
// leaving the tab open, when the tab shows another page now.
enum class LeaveAction {
    closesTab,
    hidesWindow,
    hidesApp,
    hidesLastTab,
    hidesTabsUnknown,
    holdsPageChanged
};
// The action for a tab closed by key, as a check of the browser finds it (none: not checked).
LeaveAction leaveActionByKey(std::optional<TabVerdict> verdict);
// A page in a known browser: its tab is closed where the desktop sends the close-tab key, else the
// window that shows it is hidden. Everything else is hidden as an application.
LeaveAction leaveActionFor(const std::optional<TargetIdentity>& guarded,
                           bool tabsCloseByKey = false);

// The target's display name for a category; the rule's name, or "A site you flagged" / "An app
// you flagged", for an exact rule.
std::string subject(const InterventionTarget& target, const std::optional<std::string>& ruleName,
                    const Localizer& localizer);

struct Copy {
    std::string headline;
    std::string reasonLine;
    bool operator==(const Copy&) const = default;
};
Copy cardCopy(const DadiReason& reason, const std::string& subject, const Localizer& localizer);
// The reason line of a hold's door over a page of the held target that the person was not on:
// "You were just here." would not be true of it. None where the card's own line holds.
std::optional<std::string> heldPageReasonLine(const DadiReason& reason, const std::string& subject,
                                              const Localizer& localizer);

// The line under the card that says what Leave does: the hold still running, or what Leave
// will do to this window and for how long it then holds the target. `browserName` names the
// browser whose window Leave hides ("browser" when empty).
std::string leaveDisclosure(const std::string& targetName, std::optional<std::int64_t> heldMinutes,
                            bool practicing, LeaveAction action, const Localizer& localizer,
                            const std::string& browserName = {});
std::string leaveLabel(std::optional<std::int64_t> heldMinutes, const Localizer& localizer);

// The keyboard hint's part on a door whose Continue asks for a held press: the word before the
// keycap, the key, the words after it, and the whole as it is spoken.
struct HoldKeyHint {
    std::string before;
    std::string key;
    std::string after;
    std::string spoken;
    bool operator==(const HoldKeyHint&) const = default;
};
HoldKeyHint holdKeyHint(const Localizer& localizer);

std::string typedReasonRefusal(const Localizer& localizer);
std::string practiceReasonLine(const Localizer& localizer);

}  // namespace DoorCopy

}  // namespace lumivex
