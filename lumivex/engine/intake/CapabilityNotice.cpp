#include "lumivex/engine/intake/CapabilityNotice.h"

#include <vector>

#include "lumivex/model/Category.h"
#include "lumivex/model/Intent.h"

namespace lumivex::capabilityNotice {

namespace {
constexpr std::string_view kGambling = "Gambling";
}

std::optional<std::string> notice(const std::set<std::string, std::less<>>& selectedCategoryNames,
                                  bool hasExactSiteTargets, const CapabilitySnapshot& capabilities,
                                  const Localizer& localizer) {
    bool textCategory = false;
    for (const auto& name : selectedCategoryNames) {
        if (name != kGambling) textCategory = true;
    }
    const bool gambling = selectedCategoryNames.contains(kGambling);
    const bool addressReady = capabilities.addressReady();

    std::vector<std::string> sentences;
    if (textCategory && !addressReady && !capabilities.isReady(CapabilityID::screenObservation)) {
        sentences.push_back(localizer.text(
            "Category text observation is unavailable. Allow Accessibility or screen capture.",
            "Capability notice: no source can read text for the selected categories."));
    }
    if (hasExactSiteTargets && !addressReady) {
        sentences.push_back(
            localizer.text("Exact site observation is unavailable. Allow Accessibility.",
                           "Capability notice: exact site rules have no readable page address."));
    }
    if (gambling && !addressReady) {
        sentences.push_back(localizer.text(
            "Gambling site observation is unavailable. Allow Accessibility.",
            "Capability notice: Gambling site rules have no readable page address."));
    }
    if (textCategory && !capabilities.isReady(CapabilityID::nativeClassifier)) {
        sentences.push_back(
            localizer.text("On-device category classification is unavailable.",
                           "Capability notice: the on-device classifier is not running."));
    }
    if (sentences.empty()) return std::nullopt;
    return Intent::sentences(sentences, localizer);
}

std::set<std::string, std::less<>> selectedCategories(const Intent& intent) {
    std::set<std::string, std::less<>> selected;
    const GuardMode* active = intent.mode(intent.activeModeID());
    for (const auto category : kCategoryVocabulary) {
        if (intent.ambientCategories().contains(category)) {
            selected.emplace(category);
            continue;
        }
        if (!active) continue;
        const auto entry = active->policies.find(category);
        if (entry != active->policies.end() && entry->second != CategoryPolicy::off) {
            selected.emplace(category);
        }
    }
    return selected;
}

std::optional<std::string> notice(const Intent& intent, const CapabilitySnapshot& capabilities,
                                  const Localizer& localizer) {
    const bool hasExactSiteTargets = !intent.activeMode().rules.domainRules().empty();
    return notice(selectedCategories(intent), hasExactSiteTargets, capabilities, localizer);
}

}  // namespace lumivex::capabilityNotice
