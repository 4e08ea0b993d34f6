#include "lumivex/observation/DomainTables.h"

#include "lumivex/observation/Host.h"
#include "lumivex/platform/Text.h"

namespace lumivex::Detector {

std::optional<std::string> builtInDomainCategory(std::string_view host,
                                                 const DetectorTables& tables) {
    if (matchingRuleDomain(host, tables.adultDomains)) return std::string("Adult");
    if (matchingRuleDomain(host, tables.gamblingDomains)) return std::string("Gambling");
    return std::nullopt;
}

bool isModeratedPlatform(std::string_view host, const DetectorTables& tables) {
    return matchingRuleDomain(host, tables.moderatedPlatforms).has_value();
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
