#include "lumivex/engine/ladder/LeftPage.h"

#include "lumivex/engine/policy/GuardedTab.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

bool isLeftPage(const DoorEvidence& left, const TargetIdentity& now,
                const std::optional<Workspace::FrontTab>& front) {
    if (left.identity.pid && now.pid && *left.identity.pid != *now.pid) return false;
    const auto leftHost = left.identity.host ? Detector::hostOf(*left.identity.host) : std::nullopt;
    const auto nowHost = now.host ? Detector::hostOf(*now.host) : std::nullopt;
    if (leftHost && nowHost) return GuardedTab::onHost(*nowHost, *leftHost);
    if (left.page) return front && *front == *left.page;
    // No page kept: an application, or a page read without its window.
    return !leftHost && !nowHost && left.identity.pid && now.pid &&
           left.identity.bundleIdentifier == now.bundleIdentifier;
}

}  // namespace lumivex
