#include "lumivex/present/rules/RunningAppChoice.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace lumivex::rules {

namespace {

// The locale's order of names with letter case ignored; byte order when the locale has no
// collator.
class NameOrder {
  public:
    explicit NameOrder(std::string_view locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(
            icu::Collator::createInstance(icu::Locale(std::string(locale).c_str()), status));
        if (U_FAILURE(status)) {
            collator_.reset();
            return;
        }
        collator_->setStrength(icu::Collator::SECONDARY);
    }

    bool less(const std::string& a, const std::string& b) const {
        if (!collator_) return a < b;
        UErrorCode status = U_ZERO_ERROR;
        const auto order = collator_->compareUTF8(a, b, status);
        if (U_FAILURE(status)) return a < b;
        return order == UCOL_LESS;
    }

  private:
    std::unique_ptr<icu::Collator> collator_;
};

}  // namespace

std::vector<RunningAppChoice> RunningAppChoice::running(const Workspace& workspace,
                                                        std::string_view locale) {
    const auto apps = workspace.runningApplications();
    const std::int32_t ownPID = workspace.ownProcessID();
    std::optional<std::string> ownBundle;
    for (const auto& app : apps) {
        if (app.pid == ownPID) ownBundle = app.bundleIdentifier;
    }

    std::map<std::string, RunningAppChoice, std::less<>> byIdentifier;
    for (const auto& app : apps) {
        if (app.terminated || app.pid == ownPID) continue;
        if (app.activationPolicy != ActivationPolicy::regular) continue;
        if (!app.bundleIdentifier || app.bundleIdentifier->empty()) continue;
        if (ownBundle && *app.bundleIdentifier == *ownBundle) continue;
        if (!app.localizedName || app.localizedName->empty()) continue;
        byIdentifier.insert_or_assign(*app.bundleIdentifier,
                                      RunningAppChoice{*app.bundleIdentifier, *app.localizedName});
    }

    std::vector<RunningAppChoice> out;
    out.reserve(byIdentifier.size());
    for (auto& [identifier, choice] : byIdentifier) out.push_back(std::move(choice));
    const NameOrder order(locale);
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        return order.less(a.displayLabel, b.displayLabel);
    });
    return out;
}

}  // namespace lumivex::rules
