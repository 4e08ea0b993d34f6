#pragma once

#include <map>
#include <optional>
#include <string>

#include "lumivex/engine/core/VerdictSource.h"
#include "lumivex/platform/ports/NativeResult.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// One entry of the browser doubt cache: what a page read answered for a host whose address alone
// left the verdict in doubt.
struct BrowserResolution {
    Date at;
    std::string label;
    double conf = 0;
    bool confirmed = false;
    std::optional<std::map<std::string, double>> probs;
    std::optional<CoarseOpinion> coarse;
    VerdictSource source = VerdictSource::ax;  // ax or ocr

    bool operator==(const BrowserResolution&) const = default;
};

}  // namespace lumivex
