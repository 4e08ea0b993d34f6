#include "lumivex/model/Intent.h"

// Always on: the standing categories with their delayed turn-off, and the exact rules.

namespace lumivex {

namespace {

std::string encodeDates(const Intent::CategoryDates& dates) {
    Json object = Json::object();
    for (const auto& [category, date] : dates) object[category] = json::date(date);
    return json::dump(object);
}

}  // namespace

void Intent::setAmbient(std::string_view category, bool on) {
    if (!isVocabularyCategory(category)) return;
    const std::string name(category);
    if (on) {
        if (pendingAmbientOff().contains(name)) {
            auto pending = pendingAmbientOff();
            pending.erase(name);
            assign(pendingAmbientOff_, std::move(pending));
        }
        persistPendingOff();
        if (ambientCategories().contains(name)) return;  // the arming time is not renewed
        auto set = ambientCategories();
        set.insert(name);
        assign(ambientCategories_, std::move(set));
        ambientArmedAt_[name] = clock_.now();
        persistArmedAt();
        persistAmbientCategories();
        return;
    }

    if (!ambientCategories().contains(name)) return;
    const Date now = clock_.now();
    if (const auto armed = ambientArmedAt_.find(name);
        armed != ambientArmedAt_.end() && now.since(armed->second) < kAmbientUndoWindow) {
        applyAmbientOff(name);  // turned on moments ago (or "in the future"): undo at once
        return;
    }
    if (pendingAmbientOff().contains(name)) return;  // the first due time stays
    auto pending = pendingAmbientOff();
    pending[name] = now + kAmbientTurnOffDelay;
    assign(pendingAmbientOff_, std::move(pending));
    persistPendingOff();
    persistAmbientCategories();
}

void Intent::applyAmbientOff(const std::string& category) {
    willChange_.emit();
    auto set = ambientCategories();
    set.erase(category);
    ambientCategories_.set(std::move(set));
    if (pendingAmbientOff().contains(category)) {
        auto pending = pendingAmbientOff();
        pending.erase(category);
        pendingAmbientOff_.set(std::move(pending));
    }
    ambientArmedAt_.erase(category);
    persistPendingOff();
    persistArmedAt();
    persistAmbientCategories();
}

void Intent::cancelAmbientOff(std::string_view category) {
    const auto it = pendingAmbientOff().find(category);
    if (it == pendingAmbientOff().end()) return;
    auto pending = pendingAmbientOff();
    pending.erase(std::string(category));
    assign(pendingAmbientOff_, std::move(pending));
    persistPendingOff();
}

std::vector<std::string> Intent::applyDueAmbientOffs(Date now) {
    // Runs on every tick: nothing is copied or written unless something is due.
    std::vector<std::string> due;
    for (const auto& [category, at] : pendingAmbientOff()) {
        if (at <= now) due.push_back(category);
    }
    for (const auto& category : due) applyAmbientOff(category);
    return due;
}

TargetRuleMutation Intent::addAmbientDomain(std::string_view typed) {
    willChange_.emit();
    auto rules = ambientRules();
    const auto result = rules.addDomain(typed);
    if (result == TargetRuleMutation::added || result == TargetRuleMutation::labelUpdated) {
        ambientRules_.set(std::move(rules));
        persistAmbientRules();
    }
    return result;
}

TargetRuleMutation Intent::addAmbientApp(std::string_view bundleIdentifier,
                                         std::string_view displayLabel) {
    willChange_.emit();
    auto rules = ambientRules();
    const auto result = rules.addApp(bundleIdentifier, displayLabel);
    if (result == TargetRuleMutation::added || result == TargetRuleMutation::labelUpdated) {
        ambientRules_.set(std::move(rules));
        persistAmbientRules();
    }
    return result;
}

bool Intent::removeAmbientDomain(std::string_view typed) {
    willChange_.emit();
    auto rules = ambientRules();
    if (!rules.removeDomain(typed)) return false;
    ambientRules_.set(std::move(rules));
    persistAmbientRules();
    return true;
}

bool Intent::removeAmbientApp(std::string_view bundleIdentifier) {
    willChange_.emit();
    auto rules = ambientRules();
    if (!rules.removeApp(bundleIdentifier)) return false;
    ambientRules_.set(std::move(rules));
    persistAmbientRules();
    return true;
}

void Intent::persistAmbientCategories() {
    Json list = Json::array();
    for (const auto& category : ambientCategories()) list.push_back(category);  // ascending order
    defaults_.set(Keys::ambientCategories, std::move(list));
}

void Intent::persistPendingOff() {
    defaults_.setData(Keys::ambientPendingOff, encodeDates(pendingAmbientOff()));
}

void Intent::persistArmedAt() {
    defaults_.setData(Keys::ambientArmedAt, encodeDates(ambientArmedAt_));
}

void Intent::persistAmbientRules() {
    defaults_.setData(Keys::ambientRules, json::dump(ambientRules().toJson()));
}

}  // namespace lumivex
