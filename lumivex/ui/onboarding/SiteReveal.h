#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumivex::ui::onboarding {

// What a typed site brought, to be scrolled into view once drawn: its new row or the line saying
// why it was refused. Kept by the view, so that it outlives a step built again.
struct SiteReveal {
    bool adding = false;  // a site was just typed in; its result is not drawn yet
    std::vector<std::string> sitesBefore;
    // What to keep in view: a site's row by its domain, or the feedback line (empty).
    std::optional<std::string> key;
};

}  // namespace lumivex::ui::onboarding
