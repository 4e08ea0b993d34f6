#include <algorithm>
#include <type_traits>

#include "lumivex/model/Intent.h"
#include "lumivex/platform/text/Text.h"

// The Focus modes of the Intent store: reading them and every edit.

namespace lumivex {

const GuardMode& Intent::activeMode() const {
    if (const GuardMode* active = mode(activeModeID())) return *active;
    return modes().front();
}

const GuardMode* Intent::mode(std::string_view id) const {
    for (const auto& m : modes()) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

std::vector<GuardMode> Intent::recentModes() const {
    std::vector<GuardMode> out = modes();
    std::stable_sort(out.begin(), out.end(), [](const GuardMode& a, const GuardMode& b) {
        if (!a.lastUsedAt) return false;
        return !b.lastUsedAt || *a.lastUsedAt > *b.lastUsedAt;
    });
    return out;
}

std::optional<std::size_t> Intent::indexOf(std::string_view modeID) const {
    const auto& list = modes();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == modeID) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> Intent::targetIndex(std::optional<std::string_view> modeID) const {
    if (modeID) return indexOf(*modeID);
    if (auto active = indexOf(activeModeID())) return active;
    return std::size_t{0};
}

template <class Edit>
auto Intent::editMode(std::size_t index, Edit edit) {
    auto list = modes();
    if constexpr (std::is_void_v<decltype(edit(list[index]))>) {
        edit(list[index]);
        assign(modes_, std::move(list));
        persistModes();
    } else {
        auto result = edit(list[index]);
        assign(modes_, std::move(list));
        persistModes();
        return result;
    }
}

void Intent::setActiveModeID(std::string id) {
    assign(activeModeID_, id);
    defaults_.setString(Keys::activeGuardModeID, id);
}

std::optional<std::string> Intent::addMode(std::string_view name, std::string_view icon) {
    if (modes().size() >= kMaxModes) return std::nullopt;
    const GuardMode& active = activeMode();
    GuardMode mode;
    mode.id = Uuid::random().string();
    mode.name = text::trim(name);
    if (mode.name.empty()) {
        mode.name =
            localizer_.text("New Focus", "Name of a Focus mode added in Rules with no name typed.");
    }
    mode.icon = std::string(icon);
    mode.policies = active.policies;
    mode.rules =
        active.rules;  // rule ids included, so the new mode guards what the active one guards
    auto list = modes();
    list.push_back(mode);
    assign(modes_, std::move(list));
    persistModes();
    return mode.id;
}

void Intent::renameMode(std::string_view modeID, std::string_view name) {
    const auto index = indexOf(modeID);
    if (!index) return;
    std::string trimmed = text::trim(name);
    if (trimmed.empty() || trimmed == modes()[*index].name) return;
    editMode(*index, [&](GuardMode& m) { m.name = std::move(trimmed); });
}

void Intent::setIcon(std::string_view icon, std::string_view modeID) {
    const auto index = indexOf(modeID);
    if (!index || modes()[*index].icon == icon) return;
    editMode(*index, [&](GuardMode& m) { m.icon = std::string(icon); });
}

bool Intent::deleteMode(std::string_view modeID) {
    if (modes().size() < 2) return false;
    const auto index = indexOf(modeID);
    if (!index) return false;
    const bool wasActive = activeModeID() == modeID;
    auto list = modes();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
    assign(modes_, std::move(list));
    persistModes();
    if (wasActive) setActiveModeID(modes().front().id);
    return true;
}

void Intent::selectMode(std::string_view modeID, Date at) {
    const auto index = indexOf(modeID);
    if (!index || activeModeID() == modeID) return;
    editMode(*index, [&](GuardMode& m) { m.lastUsedAt = at; });
    setActiveModeID(std::string(modeID));
}

void Intent::setPolicy(CategoryPolicy policy, std::string_view category, std::string_view modeID) {
    const auto index = indexOf(modeID);
    if (!index) return;
    const auto& policies = modes()[*index].policies;
    if (const auto it = policies.find(category); it != policies.end() && it->second == policy)
        return;
    editMode(*index, [&](GuardMode& m) { m.policies[std::string(category)] = policy; });
}

void Intent::setRestModeID(std::optional<std::string> restModeID, std::string_view modeID) {
    const auto index = indexOf(modeID);
    if (!index) return;
    if (restModeID == modeID) restModeID.reset();  // a mode never rests in itself
    if (modes()[*index].restModeID == restModeID) return;
    editMode(*index, [&](GuardMode& m) { m.restModeID = std::move(restModeID); });
}

void Intent::setSchedule(std::vector<ScheduleWindow> schedule, std::string_view modeID) {
    const auto index = indexOf(modeID);
    if (!index || modes()[*index].schedule == schedule) return;
    editMode(*index, [&](GuardMode& m) { m.schedule = std::move(schedule); });
}

void Intent::setStructure(const FocusStructure& structure, std::string_view modeID) {
    const auto index = indexOf(modeID);
    if (!index || modes()[*index].structure.rawValue() == structure.rawValue()) return;
    editMode(*index, [&](GuardMode& m) { m.structure = structure; });
}

TargetRuleMutation Intent::addBlockedDomain(std::string_view typed,
                                            std::optional<std::string_view> modeID) {
    const auto index = targetIndex(modeID);
    if (!index) return TargetRuleMutation::invalid;
    return editMode(*index, [&](GuardMode& m) { return m.rules.addDomain(typed); });
}

TargetRuleMutation Intent::addBlockedApp(std::string_view bundleIdentifier,
                                         std::string_view displayLabel,
                                         std::optional<std::string_view> modeID) {
    const auto index = targetIndex(modeID);
    if (!index) return TargetRuleMutation::invalid;
    return editMode(*index,
                    [&](GuardMode& m) { return m.rules.addApp(bundleIdentifier, displayLabel); });
}

bool Intent::removeBlockedDomain(std::string_view typed, std::optional<std::string_view> modeID) {
    const auto index = targetIndex(modeID);
    if (!index) return false;
    return editMode(*index, [&](GuardMode& m) { return m.rules.removeDomain(typed); });
}

bool Intent::removeBlockedApp(std::string_view bundleIdentifier,
                              std::optional<std::string_view> modeID) {
    const auto index = targetIndex(modeID);
    if (!index) return false;
    return editMode(*index, [&](GuardMode& m) { return m.rules.removeApp(bundleIdentifier); });
}

void Intent::deleteAllTargetRules() {
    auto list = modes();
    for (auto& m : list) {
        m.rules = TargetRuleSet();
        m.policies.clear();
    }
    assign(modes_, std::move(list));
    persistModes();
    defaults_.remove(Keys::legacyCustomDomains);
    defaults_.remove(Keys::legacyDomainRules);
    defaults_.remove(Keys::legacyAppRules);
}

}  // namespace lumivex
