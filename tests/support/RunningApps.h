#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/platform/ports/Workspace.h"

namespace lumivex::testing {

// A running application as the workspace reports it.
inline RunningApplication runningApp(std::int32_t pid, std::optional<std::string> bundle,
                                     std::optional<std::string> name,
                                     ActivationPolicy policy = ActivationPolicy::regular) {
    RunningApplication a;
    a.pid = pid;
    a.bundleIdentifier = std::move(bundle);
    a.localizedName = std::move(name);
    a.activationPolicy = policy;
    return a;
}

}  // namespace lumivex::testing
