#include "lumivex/present/rules/FocusExactRules.h"
#include "lumivex/model/Intent.h"

namespace lumivex::rules {

FocusExactRules::FocusExactRules(Environment environment) : env_(std::move(environment)) {
    runningApps_ = RunningAppChoice::running(env_.workspace, env_.locale);
}

std::optional<std::string> FocusExactRules::message(TargetRuleMutation result,
                                                    const Localizer& localizer) {
    return focusRuleFeedback(result, localizer);
}

// ---- Sites ----

void FocusExactRules::setTypedDomain(std::string text) {
    domain_ = std::move(text);
    emitChanged();
}

void FocusExactRules::addDomain() {
    const std::string id = env_.shownMode().id;
    const auto result = env_.intent.addBlockedDomain(domain_, std::string_view(id));
    siteFeedback_ = message(result, env_.localizer);
    const bool accepted = isAccepted(result);
    if (accepted) domain_.clear();
    emitChanged();
    if (accepted) env_.onEdited(id);
}

void FocusExactRules::removeDomain(std::string_view domain) {
    const std::string id = env_.shownMode().id;
    if (env_.intent.removeBlockedDomain(domain, std::string_view(id))) env_.onEdited(id);
}

std::optional<FormNote> FocusExactRules::sitesNote() const {
    if (!siteFeedback_) return std::nullopt;
    return FormNote{*siteFeedback_, true};
}

// ---- Apps ----

void FocusExactRules::setTypedBundleIdentifier(std::string text) {
    bundleIdentifier_ = std::move(text);
    emitChanged();
}

void FocusExactRules::setTypedAppLabel(std::string text) {
    appLabel_ = std::move(text);
    emitChanged();
}

void FocusExactRules::applyAppResult(TargetRuleMutation result, const std::string& modeID) {
    appFeedback_ = message(result, env_.localizer);
    emitChanged();
    if (isAccepted(result)) env_.onEdited(modeID);
}

void FocusExactRules::addTypedApp() {
    const std::string id = env_.shownMode().id;
    const auto result =
        env_.intent.addBlockedApp(bundleIdentifier_, appLabel_, std::string_view(id));
    if (isAccepted(result)) {
        bundleIdentifier_.clear();
        appLabel_.clear();
    }
    applyAppResult(result, id);
}

void FocusExactRules::addRunningApp(const RunningAppChoice& choice) {
    const std::string id = env_.shownMode().id;
    const auto result = env_.intent.addBlockedApp(choice.bundleIdentifier, choice.displayLabel,
                                                  std::string_view(id));
    applyAppResult(result, id);
    refreshRunningApps();
}

void FocusExactRules::removeApp(std::string_view bundleIdentifier) {
    const std::string id = env_.shownMode().id;
    if (env_.intent.removeBlockedApp(bundleIdentifier, std::string_view(id))) env_.onEdited(id);
}

std::optional<FormNote> FocusExactRules::appsNote() const {
    if (!appFeedback_) return std::nullopt;
    return FormNote{*appFeedback_, true};
}

void FocusExactRules::refreshRunningApps() {
    auto fresh = RunningAppChoice::running(env_.workspace, env_.locale);
    if (fresh == runningApps_) return;
    runningApps_ = std::move(fresh);
    emitChanged();
}

}  // namespace lumivex::rules
