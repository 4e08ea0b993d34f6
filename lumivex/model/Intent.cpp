#include "lumivex/model/Intent.h"

#include "lumivex/model/LegacyTargetRules.h"

namespace lumivex {

namespace {

// A JSON object from category to date (default form); none when anything in it is not a date.
std::optional<Intent::CategoryDates> decodeDates(const std::string& data) {
    const auto value = json::parse(data);
    if (!value || !value->is_object()) return std::nullopt;
    Intent::CategoryDates out;
    for (auto it = value->begin(); it != value->end(); ++it) {
        const auto date = json::date(it.value());
        if (!date) return std::nullopt;
        out.emplace(it.key(), *date);
    }
    return out;
}

}  // namespace

Intent::Intent(UserDefaults& defaults, const Clock& clock, const Localizer& localizer)
    : defaults_(defaults), clock_(clock), localizer_(localizer) {
    loadModes();
    migrateLegacyRules();
    if (modesNeedWriting_) persistModes();

    const auto stored = defaults_.string(Keys::activeGuardModeID);
    activeModeID_.set(stored && mode(*stored) ? *stored : modes().front().id);

    loadAmbient();
    legacyDeclarationsPresent_.set(defaults_.contains(Keys::legacyDeclarations));
}

std::vector<GuardMode> Intent::builtInModes(const PolicyMap& work, const Localizer& localizer) {
    auto name = [&](const char* english) {
        return localizer.text(english, "Built-in Focus mode name.");
    };
    auto interrupting = [](std::initializer_list<std::string_view> categories) {
        PolicyMap map;
        for (const auto c : categories) map.emplace(std::string(c), CategoryPolicy::interrupt);
        return map;
    };
    PolicyMap everything;
    for (const auto c : kCategoryVocabulary)
        everything.emplace(std::string(c), CategoryPolicy::interrupt);

    std::vector<GuardMode> modes(4);
    modes[0].id = "work", modes[0].name = name("Work"), modes[0].icon = "briefcase",
    modes[0].policies = work;
    modes[1].id = "deep-focus", modes[1].name = name("Deep Focus"), modes[1].icon = "moon.stars";
    modes[1].policies = everything;
    modes[2].id = "learning", modes[2].name = name("Learning"), modes[2].icon = "book";
    modes[2].policies = interrupting({"Social Media", "Games & Gaming", "Adult", "Gambling"});
    modes[3].id = "surf", modes[3].name = name("Surf"), modes[3].icon = "water.waves";
    modes[3].policies = interrupting({"Adult", "Gambling"});
    return modes;
}

std::string Intent::appLanguage(const Localizer& localizer) {
    std::string language = localizer.language();
    return language.empty() ? "en" : language;
}

std::string Intent::backupKeyFor(std::string_view key, int n) {
    std::string out(key);
    out += ".backup";
    if (n > 1) out += "-" + std::to_string(n);
    return out;
}

void Intent::keepUnreadable(std::string_view key) {
    const auto value = defaults_.object(key);
    if (!value) return;
    unreadableKeys_.emplace_back(key);
    for (int n = 1;; ++n) {
        const std::string backup = backupKeyFor(key, n);
        const auto existing = defaults_.object(backup);
        if (!existing) {
            defaults_.set(backup, *value);
            return;
        }
        if (*existing == *value) return;  // already kept
    }
}

Intent::PolicyMap Intent::legacyPolicies() const {
    PolicyMap out;
    const auto stored = defaults_.dictionary(Keys::legacyCategoryPolicy);
    if (!stored) return out;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        if (!it->is_string()) return {};
    }
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        const auto& raw = it->get_ref<const std::string&>();
        if (raw == "ask" || raw == "never") {
            out.emplace(it.key(), CategoryPolicy::interrupt);
        } else if (raw == "always") {
            out.emplace(it.key(), CategoryPolicy::off);
        }
    }
    return out;
}

void Intent::loadModes() {
    // Mode by mode: one mode that no longer decodes must not cost the others. Whatever could not be
    // read is kept under a backup key before the list can be written again.
    std::vector<GuardMode> decoded;
    bool unreadable = false;
    if (defaults_.contains(Keys::guardModes)) {
        const auto data = defaults_.data(Keys::guardModes);
        const auto list = data ? json::parse(*data) : std::nullopt;
        if (!list || !list->is_array()) {
            unreadable = true;
        } else {
            for (const auto& entry : *list) {
                if (auto mode = GuardMode::fromJson(entry)) {
                    decoded.push_back(std::move(*mode));
                } else {
                    unreadable = true;
                }
            }
        }
    }
    if (unreadable) keepUnreadable(Keys::guardModes);
    if (decoded.empty()) {
        decoded = builtInModes(legacyPolicies(), localizer_);
        modesNeedWriting_ = true;
    }
    modes_.set(std::move(decoded));
}

void Intent::deleteLegacyDeclarations() {
    defaults_.remove(Keys::legacyDeclarations);
    legacyDeclarationsPresent_.set(false);
}

void Intent::migrateLegacyRules() {
    if (defaults_.boolean(Keys::targetRulesMoved) == true) return;
    const TargetRuleSet legacy = LegacyTargetRules::load(defaults_);
    if (!legacy.empty()) {
        // Every mode without rules gets the same rules, ids included.
        auto modes = modes_.get();
        for (auto& mode : modes) {
            if (mode.rules.empty()) mode.rules = legacy;
        }
        modes_.set(std::move(modes));
        modesNeedWriting_ = true;
    }
    defaults_.setBool(Keys::targetRulesMoved, true);
}

void Intent::loadAmbient() {
    if (defaults_.contains(Keys::ambientRules)) {
        const auto data = defaults_.data(Keys::ambientRules);
        const auto value = data ? json::parse(*data) : std::nullopt;
        auto rules = value ? TargetRuleSet::fromJson(*value) : std::nullopt;
        if (rules) {
            ambientRules_.set(std::move(*rules));
        } else {
            keepUnreadable(Keys::ambientRules);
        }
    }

    const auto categories = defaults_.stringArray(Keys::ambientCategories);
    if (!categories) {
        if (defaults_.contains(Keys::ambientCategories)) keepUnreadable(Keys::ambientCategories);
        ambientCategories_.set(CategorySet{std::string(kCategoryVocabulary[6])});  // "Adult"
        return;
    }
    CategorySet set;
    for (const auto& c : *categories) {
        if (isVocabularyCategory(c)) set.insert(c);
    }
    ambientCategories_.set(std::move(set));

    auto loadDates = [&](std::string_view key) -> CategoryDates {
        if (!defaults_.contains(key)) return {};
        const auto data = defaults_.data(key);
        auto dates = data ? decodeDates(*data) : std::nullopt;
        if (!dates) {
            keepUnreadable(key);
            return {};
        }
        return std::move(*dates);
    };
    pendingAmbientOff_.set(loadDates(Keys::ambientPendingOff));
    ambientArmedAt_ = loadDates(Keys::ambientArmedAt);
}

void Intent::persistModes() {
    Json list = Json::array();
    for (const auto& mode : modes()) list.push_back(mode.toJson());
    defaults_.setData(Keys::guardModes, json::dump(list));
}

}  // namespace lumivex
