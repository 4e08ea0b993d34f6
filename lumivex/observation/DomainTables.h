#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/observation/DetectorTables.h"
#include "lumivex/platform/ports/Workspace.h"

// Lookups in the detector's built-in tables.
namespace lumivex::Detector {

// The built-in verdict for a host or address, in the order every caller uses: "Adult" when it is
// an adult domain or a subdomain of one, else "Gambling" for a gambling domain, else none.
std::optional<std::string> builtInDomainCategory(
    std::string_view host, const DetectorTables& tables = *DetectorTables::shared());
// The same for a host already in normal form (as `hostOf` gives it), which is not normalised
// again: the browser and Accessibility reads ask this of every host they read.
std::optional<std::string> builtInNormalHostCategory(std::string_view normalHost,
                                                     const DetectorTables& tables);

// Whether the host or address belongs to a moderated platform (the domain or a subdomain).
bool isModeratedPlatform(std::string_view host,
                         const DetectorTables& tables = *DetectorTables::shared());

// Whether an application is a moderated one: by its bundle identifier (exact), else by a moderated
// name anywhere in its lower-cased name.
bool isModeratedApp(const std::optional<std::string>& bundleIdentifier, std::string_view appName,
                    const DetectorTables& tables = *DetectorTables::shared());

// The category the application's bundle declares, when the declared value is one the table maps.
std::optional<std::string> appCategory(const Workspace& workspace, const RunningApplication& app,
                                       const DetectorTables& tables = *DetectorTables::shared());

}  // namespace lumivex::Detector
