#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// The pure pieces of Leave on the desktop: which browsers can have their tabs closed by script,
// how a tab's host is read and matched against the left site, and the counts of one tab sweep.
// Safe on any thread.
namespace lumivex::Interrupt {

// The scriptable browsers: display name → bundle identifier.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kSupportedBrowsers = {
    {
        {"Safari", "com.apple.Safari"},
        {"Google Chrome", "com.google.Chrome"},
    }};

// The bundle identifier of a scriptable browser by its exact display name; none for any other.
std::optional<std::string> bundleIdentifier(std::string_view browserName);

// The host of a tab's address: the address's own host, or for an extension page whose query or
// fragment carries a "url=" / "uri=" parameter holding a web address, that address's host.
std::optional<std::string> sweepHost(std::string_view tabURL);

// Whether the tab host is one of the hosts or a subdomain of one (both sides normalised; a host
// that does not normalise is skipped). A parent domain of a host does not match.
bool closes(std::string_view tabHost, const std::set<std::string>& hosts);

// The counts of one tab sweep.
struct CloseTally {
    int windows = 0;         // windows that could be read as scripting objects
    int tabsSeen = 0;        // tab addresses looked at
    int matched = 0;         // tabs of the left site
    int closed = 0;          // matched tabs whose close went out without a failed event
    int unreadable = 0;      // addresses that were not text
    int noHost = 0;          // addresses without a host
    int failedSends = 0;     // failed events, plus matched tabs that took neither close message
    std::optional<int> why;  // the error code of the first failed event

    // ", tabs seen=…, matched=…, unreadable=…, no host=…, windows=…, failed sends=…[, why=…]"
    std::string fields() const;

    bool operator==(const CloseTally&) const = default;
};

}  // namespace lumivex::Interrupt
