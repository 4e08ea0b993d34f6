#include "lumivex/observation/DomainTables.h"

#include "lumivex/platform/text/Host.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::Detector {

std::optional<std::string> builtInDomainCategory(std::string_view host,
                                                 const DetectorTables& tables) {
    const auto normal = hostOf(host);
    if (!normal) return std::nullopt;
    return builtInNormalHostCategory(*normal, tables);
}

std::optional<std::string> builtInNormalHostCategory(std::string_view normalHost,
                                                     const DetectorTables& tables) {
    if (normalHost.empty()) return std::nullopt;
    if (tables.adultDomains.covers(normalHost)) return std::string("Adult");
    if (tables.gamblingDomains.covers(normalHost)) return std::string("Gambling");
    return std::nullopt;
}

bool isModeratedPlatform(std::string_view host, const DetectorTables& tables) {
    const auto normal = hostOf(host);
    return normal && tables.moderatedPlatforms.covers(*normal);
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
