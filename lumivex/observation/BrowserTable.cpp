#include "lumivex/observation/BrowserTable.h"

namespace lumivex::Detector {

std::optional<std::string> browserName(const std::optional<std::string>& bundleIdentifier,
                                       const DetectorTables& tables) {
    if (!bundleIdentifier) return std::nullopt;
    auto it = tables.browserNamesByBundleIdentifier.find(*bundleIdentifier);
    if (it == tables.browserNamesByBundleIdentifier.end()) return std::nullopt;
    return it->second;
}

bool isChromiumBased(std::string_view name, const DetectorTables& tables) {
    return tables.chromiumBased.contains(name);
}

namespace {

// A running, non-background instance of the browser with this display name.
bool isInstanceOf(const RunningApplication& app, std::string_view name,
                  const DetectorTables& tables) {
    if (app.terminated || app.activationPolicy == ActivationPolicy::prohibited ||
        !app.bundleIdentifier) {
        return false;
    }
    const auto it = tables.browserNamesByBundleIdentifier.find(*app.bundleIdentifier);
    return it != tables.browserNamesByBundleIdentifier.end() && it->second == name;
}

}  // namespace

std::vector<std::int32_t> browserProcessIDs(const Workspace& workspace, std::string_view name,
                                            const DetectorTables& tables) {
    std::vector<std::int32_t> pids;
    for (const auto& app : workspace.runningApplications()) {
        if (isInstanceOf(app, name, tables)) pids.push_back(app.pid);
    }
    return pids;
}

bool isBrowserProcess(const Workspace& workspace, std::string_view name, std::int32_t pid,
                      const DetectorTables& tables) {
    bool instance = false;
    workspace.readRunningApplication(
        pid, [&](const RunningApplication& app) { instance = isInstanceOf(app, name, tables); });
    return instance;
}

}  // namespace lumivex::Detector
