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
    bool operator==(const GuardedPage&) const = default;
};

// What one read of the browser finds now: its front window and title (the window system), and
// from the accessibility bus the host of the document showing in that window and the number of
// the window's tabs (none when the bus does not tell).
struct TabReading {
    std::optional<Workspace::FrontTab> front;
    std::optional<std::string> host;
    std::optional<int> tabs;
    bool onBus = false;  // the bus has the window
    bool operator==(const TabReading&) const = default;
};

namespace GuardedTab {

// Reads the process's front window and title, and the bus's view of that window: the showing
// document's address and the window's page tabs. May wait on the bus: call it off the main loop.
TabReading read(Workspace& workspace, Accessibility& accessibility, std::int32_t pid);

// Whether the reading is still the guarded page, and what Leave may do to it. Checked in order:
// no window; another window in front than the raise's; on the bus, another host than the
// raise's (or none where the raise had one); where there is no host to compare, another title
// than the raise's (or no title kept); then the tab count.
TabVerdict judge(const GuardedPage& page, const TabReading& now);

// Whether `host` is `guarded` or one of its subdomains.
bool onHost(const std::string& host, const std::string& guarded);

// "2 tabs", "tabs unknown": the reading's tab count for the diagnostics.
std::string tabsText(const std::optional<int>& tabs);

}  // namespace GuardedTab

}  // namespace lumivex
