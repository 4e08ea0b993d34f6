#include "lumivex/desktop/DesktopHealth.h"

namespace lumivex {

void DesktopHealth::setProblem(const std::string& source, HealthProblem problem,
                               const std::string& detail) {
    std::string text = healthWording(problem, localizer_);
    const auto it = problems_.find(source);
    if (diagnostics_ &&
        (it == problems_.end() || it->second != text || detail != details_[source])) {
        diagnostics_->append("health: " + std::string(healthLogName(problem)) + ": " + detail);
    }
    details_[source] = detail;
    problems_[source] = std::move(text);
    publish();
}

void DesktopHealth::setWordedProblem(const std::string& source, const std::string& text) {
    details_.erase(source);
    problems_[source] = text;
    publish();
}

void DesktopHealth::clearProblem(const std::string& source) {
    problems_.erase(source);
    details_.erase(source);
    publish();
}

void DesktopHealth::publish() {
    std::optional<std::string> joined;
    for (const auto& [name, problem] : problems_) {
        joined = joined ? *joined + " " + problem : problem;
    }
    text_.setIfChanged(joined);
}

}  // namespace lumivex
