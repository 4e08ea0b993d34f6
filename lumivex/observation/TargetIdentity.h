#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumivex {

// The identity of the window owner a verdict or a door is about.
struct TargetIdentity {
    std::optional<std::int32_t> pid;
    std::optional<std::string> bundleIdentifier;
    std::string localizedName;
    std::optional<std::string> host;  // the page's host when the window is a browser's
    bool operator==(const TargetIdentity&) const = default;
};

}  // namespace lumivex
