#include "lumivex/observation/DomainTables.h"

#include "lumivex/platform/Host.h"
#include "lumivex/platform/Text.h"

namespace lumivex::Detector {

namespace {

// Whether the host in normal form equals or is a subdomain of one of `domains`. The tables'
// domains are checked to be in normal form when they are read, so they are compared as they
// are: this runs for every browser read and must not normalise the whole table each time.
bool withinNormalDomains(std::string_view normalHost, const std::vector<std::string>& domains) {
    for (const auto& domain : domains) {
        if (normalHost == domain) return true;
        // The dot before the domain is looked at first: it rules out nearly every entry.
        if (normalHost.size() > domain.size() &&
            normalHost[normalHost.size() - domain.size() - 1] == '.' &&
            normalHost.ends_with(domain)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> builtInDomainCategory(std::string_view host,
                                                 const DetectorTables& tables) {
    const auto normal = hostOf(host);
    if (!normal) return std::nullopt;
    return builtInNormalHostCategory(*normal, tables);
}

std::optional<std::string> builtInNormalHostCategory(std::string_view normalHost,
                                                     const DetectorTables& tables) {
    if (normalHost.empty()) return std::nullopt;
    if (withinNormalDomains(normalHost, tables.adultDomains)) return std::string("Adult");
    if (withinNormalDomains(normalHost, tables.gamblingDomains)) return std::string("Gambling");
    return std::nullopt;
}

bool isModeratedPlatform(std::string_view host, const DetectorTables& tables) {
    const auto normal = hostOf(host);
    return normal && withinNormalDomains(*normal, tables.moderatedPlatforms);
}

bool isModeratedApp(const std::optional<std::string>& bundleIdentifier, std::string_view appName,
                    const DetectorTables& tables) {
    if (bundleIdentifier && tables.moderatedAppBundles.contains(*bundleIdentifier)) return true;
    const std::string name = text::lowercase(appName);
    if (name.empty()) return false;
    for (const auto& moderated : tables.moderatedAppNames) {
        if (name.find(moderated) != std::string::npos) return true;
    }
    return false;
}

std::optional<std::string> appCategory(const Workspace& workspace, const RunningApplication& app,
                                       const DetectorTables& tables) {
    if (!app.bundleLocation) return std::nullopt;
    const auto value = workspace.bundleInfoValue(*app.bundleLocation, "LSApplicationCategoryType");
    if (!value || !value->is_string()) return std::nullopt;
    auto it = tables.applicationCategoryMap.find(value->get<std::string>());
    if (it == tables.applicationCategoryMap.end()) return std::nullopt;
    return it->second;
}

}  // namespace lumivex::Detector
