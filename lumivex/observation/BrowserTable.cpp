#include "lumivex/observation/BrowserTable.h"

namespace lumivex::Detector {

std::optional<std::string> browserName(const std::optional<std::string>& bundleIdentifier,
                                       const DetectorTables& tables) {
    if (!bundleIdentifier) return std::nullopt;
    auto it = tables.browserNamesByBundleIdentifier.find(*bundleIdentifier);
    if (it == tables.browserNamesByBundleIdentifier.end()) return std::nullopt;
    return it->second;
}

std::vector<std::int32_t> browserProcessIDs(const Workspace& workspace, std::string_view name,
                                            const DetectorTables& tables) {
    std::vector<std::int32_t> pids;
    for (const auto& app : workspace.runningApplications()) {
        if (app.terminated || app.activationPolicy == ActivationPolicy::prohibited ||
            !app.bundleIdentifier) {
            continue;
        }
        auto it = tables.browserNamesByBundleIdentifier.find(*app.bundleIdentifier);
        if (it != tables.browserNamesByBundleIdentifier.end() && it->second == name) {
            pids.push_back(app.pid);
        }
    }
    return pids;
}

}  // namespace lumivex::Detector
