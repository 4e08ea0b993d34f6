#include "lumivex/present/alwayson/AlwaysOnEditor.h"
#include "lumivex/model/Intent.h"

#include <algorithm>

#include "lumivex/present/rules/RuleFeedback.h"

namespace lumivex::alwayson {

using rules::FormNote;
using rules::RunningAppChoice;

AlwaysOnEditor::AlwaysOnEditor(Environment environment)
    : env_(std::move(environment)),
      form_({[this](std::string_view typed) { return env_.intent.addAmbientDomain(typed); },
             [this](std::string_view bundleIdentifier, std::string_view label) {
                 return env_.intent.addAmbientApp(bundleIdentifier, label);
             }},
            rules::alwaysOnRuleWording(env_.localizer), env_.localizer) {}

// ---- Categories ----

std::vector<AlwaysOnEditor::CategoryRow> AlwaysOnEditor::categoryRows() const {
    const auto& on = env_.intent.ambientCategories();
    const auto& pending = env_.intent.pendingAmbientOff();
    std::vector<CategoryRow> rows;
    rows.reserve(Intent::categoryVocabulary().size());
    for (const auto category : Intent::categoryVocabulary()) {
        CategoryRow row;
        row.category = std::string(category);
        row.displayName = Intent::displayName(category, env_.localizer);
        row.on = on.contains(category);
        if (const auto due = pending.find(category); due != pending.end()) {
            row.pendingLine = env_.localizer.format(
                "Turns off at %@. It stays on until then.",
                "Rules, under an Always on category: when its pending turn-off happens.",
                {env_.localizer.shortTime(due->second, env_.calendar)});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void AlwaysOnEditor::setCategory(std::string_view category, bool on) {
    env_.intent.setAmbient(category, on);
}

void AlwaysOnEditor::keepItOn(std::string_view category) {
    env_.intent.cancelAmbientOff(category);
}

std::string AlwaysOnEditor::categoriesGuidance(const Localizer& localizer) {
    return localizer.text(
        "Keep this to things you never intend to open. A category you sometimes want belongs in "
        "a Focus instead: Always on cannot tell drift from intent, so you would end up "
        "dismissing it every time. Choosing none is a fine answer \u2014 your Focus contracts "
        "still work exactly as before.",
        "Guidance above Always on's category choices in Rules and onboarding.");
}

// ---- Sites ----

std::vector<std::string> AlwaysOnEditor::domains() const {
    return env_.intent.ambientRules().domains();
}

void AlwaysOnEditor::setTypedDomain(std::string text) {
    if (form_.setTypedDomain(std::move(text))) emitChanged();
}

TargetRuleMutation AlwaysOnEditor::addDomain() {
    const auto result = form_.addDomain();
    emitChanged();
    return result;
}

void AlwaysOnEditor::removeDomain(std::string_view domain) {
    env_.intent.removeAmbientDomain(domain);
}

std::optional<FormNote> AlwaysOnEditor::sitesNote() const {
    if (form_.siteFeedback()) return FormNote{*form_.siteFeedback(), true};
    return FormNote{env_.localizer.text(
                        "An exact site is always on whatever the model thinks the page is about.",
                        "Rules, under Always on's sites."),
                    false};
}

// ---- Apps ----

const std::vector<AppTargetRule>& AlwaysOnEditor::apps() const {
    return env_.intent.ambientRules().apps();
}

void AlwaysOnEditor::setTypedBundleIdentifier(std::string text) {
    if (form_.setTypedBundleIdentifier(std::move(text))) emitChanged();
}

void AlwaysOnEditor::setTypedAppLabel(std::string text) {
    if (form_.setTypedAppLabel(std::move(text))) emitChanged();
}

void AlwaysOnEditor::addTypedApp() {
    form_.addTypedApp();
    emitChanged();
}

TargetRuleMutation AlwaysOnEditor::addRunningApp(const RunningAppChoice& choice) {
    const auto result = form_.addApp(choice);
    emitChanged();
    if (env_.refreshRunningApps) env_.refreshRunningApps();
    return result;
}

void AlwaysOnEditor::removeApp(std::string_view bundleIdentifier) {
    env_.intent.removeAmbientApp(bundleIdentifier);
}

std::vector<RunningAppChoice> AlwaysOnEditor::availableRunningApps() const {
    const auto& added = apps();
    std::vector<RunningAppChoice> available;
    for (const auto& choice : runningApps()) {
        const bool isAdded = std::any_of(added.begin(), added.end(), [&](const auto& rule) {
            return rule.bundleIdentifier == choice.bundleIdentifier;
        });
        if (!isAdded) available.push_back(choice);
    }
    return available;
}

std::optional<FormNote> AlwaysOnEditor::appsNote() const {
    if (!form_.appFeedback()) return std::nullopt;
    return FormNote{*form_.appFeedback(), true};
}

// ---- Feedback ----

void AlwaysOnEditor::clearFeedback() {
    if (form_.clearFeedback()) emitChanged();
}

}  // namespace lumivex::alwayson
