#pragma once

#include <optional>

#include "lumivex/engine/core/DoorEvidence.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/ports/Workspace.h"

namespace lumivex {

// Whether a window in front now is the page a Leave acted on (`left`, the door's evidence as
// the person answered): the same process and, where both have a host, the same site (or one of
// its subdomains); without a host to compare, the same browser window showing the same title; an
// application without a page is itself.
bool isLeftPage(const DoorEvidence& left, const TargetIdentity& now,
                const std::optional<Workspace::FrontTab>& front);

}  // namespace lumivex
