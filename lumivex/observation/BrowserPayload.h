#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/observation/DetectorTables.h"
#include "lumivex/platform/ports/BrowserScripting.h"
#include "lumivex/platform/ports/Workspace.h"

// The front tab of a browser, read over scripting as a payload: the tab's address, one line feed,
// then its title (possibly empty).
namespace lumivex::Detector {

// The event timeout in ticks of 1/60 s for a timeout in seconds: max(round(seconds × 60), 1),
// halves rounded away from zero. None for a timeout that is not a finite number.
std::optional<std::int64_t> timeoutTicks(double seconds);

// Reads the front tab of the browser process. None when the name is not a known browser, the
// process is not one of that browser's, the browser has no window or front tab, or the tab does
// not give an address. Blocks while the events travel; never call it on the main loop.
std::optional<std::string> readBrowserPayload(
    const Workspace& workspace, BrowserScripting& scripting, std::string_view browser,
    std::int32_t pid, double timeout, const DetectorTables& tables = *DetectorTables::shared());

// The host and the short text a payload stands for: the first line's host in normal form, and the
// cleaned title cut to 140 characters, or the host when the title is empty. None for an unknown
// browser or a first line that is not an http(s) host.
struct BrowserInput {
    std::string host;
    std::string text;
    bool operator==(const BrowserInput&) const = default;
};
std::optional<BrowserInput> browserInput(std::string_view payload, std::string_view browser,
                                         const DetectorTables& tables = *DetectorTables::shared());
// The same for a payload of a browser already known to be in the tables.
std::optional<BrowserInput> knownBrowserInput(
    std::string_view payload, const DetectorTables& tables = *DetectorTables::shared());
// The same, giving up the payload: the text is cut out of it where it stands.
std::optional<BrowserInput> knownBrowserInput(
    std::string&& payload, const DetectorTables& tables = *DetectorTables::shared());

// A page title without white space at its ends and without the sites' own suffixes (each tried
// once, in table order).
std::string cleanTitle(std::string_view title,
                       const DetectorTables& tables = *DetectorTables::shared());

}  // namespace lumivex::Detector
