#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/engine/policy/TabVerdict.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/Workspace.h"

namespace lumivex {

// What Leave keeps of the browser page that raised the door: the page's host where the
// accessibility bus gave one, else the browser's front window and its title at the raise.
struct GuardedPage {
    std::optional<std::string> host;
    std::optional<Workspace::FrontTab> window;
    // For a held page shown again, known by its window and title: the site it was left on. The
    // bus may still give the document of the tab shown before for a moment, so its address
    // counts only once that document has the window's title.
    std::optional<std::string> leftOn = std::nullopt;
    bool operator==(const GuardedPage&) const = default;
};

// What one read of the browser finds now: its front window and title (the window system), and
// from the accessibility bus the document showing in that window (the one that answers an
// address: its host, none for an address that is not a web page's, and its own title) and the
// number of the window's tabs (none when the bus does not tell).
struct TabReading {
    std::optional<Workspace::FrontTab> front;
    std::optional<std::string> host;
    std::optional<int> tabs;
    bool onBus = false;      // the bus has the window
    bool addressed = false;  // a document in it answered a non-empty address
    std::optional<std::string> title = std::nullopt;  // that document's title
    bool operator==(const TabReading&) const = default;
};

namespace GuardedTab {

// Reads the process's front window and title, and the bus's view of that window: the showing
// document's address and title and the window's page tabs. May wait on the bus: call it off the
// main loop.
TabReading read(Workspace& workspace, Accessibility& accessibility, std::int32_t pid);

// Whether the reading is still the guarded page, and what Leave may do to it. Checked in order:
// no window; another window in front than the raise's; on the bus, another host than the
// raise's (or none where the raise had one); where there is no host to compare, another title
// than the raise's (or no title kept); for a held page, a showing document with the window's
// title at an address off the site it was left on; then the tab count.
TabVerdict judge(const GuardedPage& page, const TabReading& now);

// Whether the reading's showing document has its window's title: the window's title is the
// document's, alone or followed by a dash and the browser's name. False without a title on
// either side.
bool documentHasWindowTitle(const TabReading& now);

// Whether `host` is `guarded` or one of its subdomains.
bool onHost(const std::string& host, const std::string& guarded);

// "2 tabs", "tabs unknown": the reading's tab count for the diagnostics.
std::string tabsText(const std::optional<int>& tabs);

}  // namespace GuardedTab

}  // namespace lumivex
