#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/observation/DetectorTables.h"
#include "lumivex/platform/ports/Workspace.h"

namespace lumivex::Detector {

// The display name of a known browser; none for no identifier or one outside the browser table.
std::optional<std::string> browserName(const std::optional<std::string>& bundleIdentifier,
                                       const DetectorTables& tables = *DetectorTables::shared());

// Whether the browser with this display name is built on Chromium: such a browser shares its pages
// over the accessibility bus only when started with "--force-renderer-accessibility". The one
// place that tells, from the table's "chromiumBased" list.
bool isChromiumBased(std::string_view name,
                     const DetectorTables& tables = *DetectorTables::shared());

// The process ids of the running, non-background instances of the browser with this display
// name, in the workspace's order.
std::vector<std::int32_t> browserProcessIDs(
    const Workspace& workspace, std::string_view name,
    const DetectorTables& tables = *DetectorTables::shared());

// Whether `pid` is one of browserProcessIDs(workspace, name): asked of that one process, without
// listing every running application.
bool isBrowserProcess(const Workspace& workspace, std::string_view name, std::int32_t pid,
                      const DetectorTables& tables = *DetectorTables::shared());

}  // namespace lumivex::Detector
