#include "lumivex/present/rules/FocusExactRules.h"
#include "lumivex/model/Intent.h"

namespace lumivex::rules {

FocusExactRules::FocusExactRules(Environment environment)
    : env_(std::move(environment)),
      form_({[this](std::string_view typed) {
                 return env_.intent.addBlockedDomain(typed, std::string_view(env_.shownMode().id));
             },
             [this](std::string_view bundleIdentifier, std::string_view label) {
                 return env_.intent.addBlockedApp(bundleIdentifier, label,
                                                  std::string_view(env_.shownMode().id));
             }},
            focusRuleWording(env_.localizer), env_.localizer) {
    runningApps_ = RunningAppChoice::running(env_.workspace, env_.locale);
}

void FocusExactRules::added(TargetRuleMutation result, const std::string& modeID) {
    emitChanged();
    if (isAccepted(result)) env_.onEdited(modeID);
}

// ---- Sites ----

void FocusExactRules::setTypedDomain(std::string text) {
    if (form_.setTypedDomain(std::move(text))) emitChanged();
}

void FocusExactRules::addDomain() {
    const std::string id = env_.shownMode().id;
    added(form_.addDomain(), id);
}

void FocusExactRules::removeDomain(std::string_view domain) {
    const std::string id = env_.shownMode().id;
    if (env_.intent.removeBlockedDomain(domain, std::string_view(id))) env_.onEdited(id);
}

std::optional<FormNote> FocusExactRules::sitesNote() const {
    if (!form_.siteFeedback()) return std::nullopt;
    return FormNote{*form_.siteFeedback(), true};
}

// ---- Apps ----

void FocusExactRules::setTypedBundleIdentifier(std::string text) {
    if (form_.setTypedBundleIdentifier(std::move(text))) emitChanged();
}

void FocusExactRules::setTypedAppLabel(std::string text) {
    if (form_.setTypedAppLabel(std::move(text))) emitChanged();
}

void FocusExactRules::addTypedApp() {
    const std::string id = env_.shownMode().id;
    added(form_.addTypedApp(), id);
}

void FocusExactRules::addRunningApp(const RunningAppChoice& choice) {
    const std::string id = env_.shownMode().id;
    added(form_.addApp(choice), id);
    refreshRunningApps();
}

void FocusExactRules::removeApp(std::string_view bundleIdentifier) {
    const std::string id = env_.shownMode().id;
    if (env_.intent.removeBlockedApp(bundleIdentifier, std::string_view(id))) env_.onEdited(id);
}

std::optional<FormNote> FocusExactRules::appsNote() const {
    if (!form_.appFeedback()) return std::nullopt;
    return FormNote{*form_.appFeedback(), true};
}

void FocusExactRules::refreshRunningApps() {
    auto fresh = RunningAppChoice::running(env_.workspace, env_.locale);
    if (fresh == runningApps_) return;
    runningApps_ = std::move(fresh);
    emitChanged();
}

}  // namespace lumivex::rules
