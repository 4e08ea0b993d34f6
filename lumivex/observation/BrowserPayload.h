#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/observation/DetectorTables.h"

// A browser page as one payload: its address, one line feed, then its title (possibly empty).
namespace lumivex::Detector {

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

// A browser window's title as the page's title, the same on every road: without white space at
// its ends and without the name of the browser that ends it after a dash ("Page — Mozilla
// Firefox", "Page - Chromium"; one name, once). A site's name at its end stays: the classifier
// reads a title's last part as the site's name.
std::string pageTitle(std::string_view windowTitle,
                      const DetectorTables& tables = *DetectorTables::shared());

// A page title as a payload's text: the page title, then without the sites' own suffixes (each
// tried once, in table order).
std::string cleanTitle(std::string_view title,
                       const DetectorTables& tables = *DetectorTables::shared());

}  // namespace lumivex::Detector
