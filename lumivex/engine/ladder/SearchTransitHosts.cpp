#include "lumivex/engine/ladder/SearchTransitHosts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lumivex {

namespace {

constexpr std::array<std::string_view, 9> kSearchHosts = {
    "google.com",    "bing.com",         "duckduckgo.com", "search.yahoo.com", "ecosia.org",
    "startpage.com", "search.brave.com", "kagi.com",       "baidu.com",
};

// Providers that run one search site per country under their own name.
constexpr std::array<std::string_view, 2> kProviderLabels = {"google", "yandex"};

// The second-level labels under which providers register in countries that keep them ("co.uk",
// "com.au", "co.jp", "com.tr").
constexpr std::array<std::string_view, 2> kCountrySecondLevels = {"co", "com"};

bool isCountryCode(std::string_view label) {
    return label.size() == 2 &&
           std::all_of(label.begin(), label.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Whether `suffix` is where a provider registers its own name: "com", a country code, or "co." /
// "com." followed by a country code.
bool isProviderRegistrySuffix(std::string_view suffix) {
    if (suffix == "com" || isCountryCode(suffix)) return true;
    const auto dot = suffix.find('.');
    if (dot == std::string_view::npos) return false;
    const auto second = suffix.substr(0, dot);
    const auto top = suffix.substr(dot + 1);
    return std::find(kCountrySecondLevels.begin(), kCountrySecondLevels.end(), second) !=
               kCountrySecondLevels.end() &&
           isCountryCode(top);
}

}  // namespace

bool isSearchTransitHost(std::string_view domain) {
    if (domain.empty()) return false;
    if (std::find(kSearchHosts.begin(), kSearchHosts.end(), domain) != kSearchHosts.end())
        return true;
    // The provider's own registered domain: its label followed directly by a registry suffix.
    // Empty labels are skipped the way a split at "." drops them.
    auto rest = domain;
    while (rest.starts_with('.')) rest.remove_prefix(1);
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) return false;
    const auto first = rest.substr(0, dot);
    if (std::find(kProviderLabels.begin(), kProviderLabels.end(), first) == kProviderLabels.end())
        return false;
    auto suffix = rest.substr(dot + 1);
    while (suffix.starts_with('.')) suffix.remove_prefix(1);
    while (suffix.ends_with('.')) suffix.remove_suffix(1);
    return isProviderRegistrySuffix(suffix);
}

}  // namespace lumivex
