#include "lumivex/present/rules/AmbientEditorModel.h"

#include "lumivex/present/rules/RuleFeedback.h"

namespace lumivex::rules {

bool hasTypedText(std::string_view text) {
    return text.find_first_not_of(" \t") != std::string_view::npos;
}

AmbientEditorModel::AmbientEditorModel(Environment environment) : env_(std::move(environment)) {}

void AmbientEditorModel::changed() const {
    if (env_.changed) env_.changed();
}

std::vector<AmbientEditorModel::CategoryRow> AmbientEditorModel::categoryRows() const {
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

void AmbientEditorModel::setCategory(std::string_view category, bool on) {
    env_.intent.setAmbient(category, on);
}

void AmbientEditorModel::keepItOn(std::string_view category) {
    env_.intent.cancelAmbientOff(category);
}

std::string AmbientEditorModel::categoriesNote() const {
    return env_.localizer.text(
        "Keep this to things you never intend to open. A category you sometimes want belongs in "
        "a Focus instead: Always on cannot tell drift from intent, so you would end up "
        "dismissing it every time. Choosing none is a fine answer \u2014 your Focus contracts "
        "still work exactly as before.",
        "Guidance above Always on's category choices in Rules and onboarding.");
}

std::vector<std::string> AmbientEditorModel::domains() const {
    return env_.intent.ambientRules().domains();
}

void AmbientEditorModel::setTypedDomain(std::string text) {
    domain_ = std::move(text);
    changed();
}

bool AmbientEditorModel::canAddDomain() const {
    return hasTypedText(domain_);
}

void AmbientEditorModel::addDomain() {
    const auto result = env_.intent.addAmbientDomain(domain_);
    siteFeedback_ = ambientRuleFeedback(result, env_.localizer);
    if (isAccepted(result)) domain_.clear();
    changed();
}

void AmbientEditorModel::removeDomain(std::string_view domain) {
    env_.intent.removeAmbientDomain(domain);
}

std::optional<FormNote> AmbientEditorModel::sitesNote() const {
    if (siteFeedback_) return FormNote{*siteFeedback_, true};
    return FormNote{env_.localizer.text(
                        "An exact site is always on whatever the model thinks the page is about.",
                        "Rules, under Always on's sites."),
                    false};
}

const std::vector<AppTargetRule>& AmbientEditorModel::apps() const {
    return env_.intent.ambientRules().apps();
}

void AmbientEditorModel::setTypedBundleIdentifier(std::string text) {
    bundleIdentifier_ = std::move(text);
    changed();
}

void AmbientEditorModel::setTypedAppLabel(std::string text) {
    appLabel_ = std::move(text);
    changed();
}

void AmbientEditorModel::addTypedApp() {
    const auto result = env_.intent.addAmbientApp(bundleIdentifier_, appLabel_);
    appFeedback_ = ambientRuleFeedback(result, env_.localizer);
    if (!appFeedback_) {
        bundleIdentifier_.clear();
        appLabel_.clear();
    }
    changed();
}

void AmbientEditorModel::addRunningApp(const RunningAppChoice& choice) {
    const auto result = env_.intent.addAmbientApp(choice.bundleIdentifier, choice.displayLabel);
    appFeedback_ = ambientRuleFeedback(result, env_.localizer);
    changed();
    if (env_.refreshRunningApps) env_.refreshRunningApps();
}

void AmbientEditorModel::removeApp(std::string_view bundleIdentifier) {
    env_.intent.removeAmbientApp(bundleIdentifier);
}

std::optional<FormNote> AmbientEditorModel::appsNote() const {
    if (!appFeedback_) return std::nullopt;
    return FormNote{*appFeedback_, true};
}

}  // namespace lumivex::rules
