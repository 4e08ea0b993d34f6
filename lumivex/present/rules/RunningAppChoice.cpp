#include "lumivex/present/rules/RunningAppChoice.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "lumivex/present/NameOrder.h"

namespace lumivex::rules {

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
