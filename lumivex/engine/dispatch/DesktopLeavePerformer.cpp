#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"

#include <algorithm>

#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

namespace {

constexpr const char* kEmDash = "\xE2\x80\x94";
constexpr std::string_view kTabClosedByKey = "tab closed by its close-tab key";
constexpr std::string_view kSiteNeverHides =
    "no tab closed \xE2\x80\x94 a site Leave never hides the browser";
constexpr std::string_view kAppHidden = "app hidden";
constexpr std::string_view kHideUnavailable = "hide unavailable; target was not closed";

std::string hideResult(bool hidden) {
    return std::string(hidden ? kAppHidden : kHideUnavailable);
}

}  // namespace

void DesktopLeavePerformer::performLeave(const LeaveRequest& request) {
    auto& log = env_.diagnostics;
    if (desktopIdentities::isSystemInterface(request.bundleIdentifier,
                                             request.localizedName.value_or(std::string()))) {
        log.append("leave: refused system UI target " +
                   request.bundleIdentifier.value_or(request.localizedName.value_or("?")));
        return;
    }

    const std::optional<std::string> candidate = request.bundleIdentifier;
    if (candidate == env_.ownBundleIdentifier ||
        (!candidate && desktopIdentities::isOwnName(request.localizedName.value_or("")))) {
        log.append(std::string("leave: refused self-target ") + kEmDash + " anchor was Lumivex");
        return;
    }

    const Date now = env_.clock();
    if (now - lastLeaveAt_ < kRepeatWindow && lastLeaveBundle_ == candidate) {
        log.append("leave " + candidate.value_or("?") + ": deduped " + kEmDash +
                   " a chain already owns this leave");
        return;
    }
    lastLeaveAt_ = now;
    lastLeaveBundle_ = candidate;

    const std::string label =
        candidate ? *candidate : request.localizedName.value_or(std::string("?"));
    const auto browser = Detector::browserName(candidate);
    const auto host = request.host ? Detector::hostOf(*request.host) : std::nullopt;

    // A browser gets its own close-tab key, only while the page is still the one the door was
    // raised on, in a window with other tabs; any other finding leaves the browser as it is (the
    // hold runs on). Without the key, or without a window to send it to, Leave goes on without.
    if (browser && request.pid && !request.targetIsAnApp && env_.desktop.closesTabsByKey()) {
        using Result = LeaveDesktop::TabLeave::Result;
        env_.desktop.closeFrontTabByKey(
            *browser, *request.pid, GuardedPage{host, request.page},
            lifetime_.guard(
                [this, request, label, candidate, browser, host](LeaveDesktop::TabLeave outcome) {
                    if (outcome.result == Result::closed) {
                        report(label, std::string(kTabClosedByKey));
                    } else if (outcome.result == Result::unavailable ||
                               outcome.result == Result::noWindow) {
                        leaveWithoutKey(request, label, candidate, browser, host, {});
                    } else {
                        report(label, std::string(kSiteNeverHides));
                    }
                }));
        return;
    }
    std::string noKey;
    if (!request.pid) {
        noKey = "the observation bound no " + browser.value_or(std::string()) + " process";
    } else if (!env_.desktop.closesTabsByKey()) {
        noKey = "this desktop cannot send keys";
    }
    leaveWithoutKey(request, label, candidate, browser, host, noKey);
}

void DesktopLeavePerformer::leaveWithoutKey(const LeaveRequest& request, const std::string& label,
                                            const std::optional<std::string>& candidate,
                                            const std::optional<std::string>& browser,
                                            const std::optional<std::string>& host,
                                            const std::string& noKey) {
    // A site Leave never hides the browser: only a door about the browser itself does.
    if (browser && (host || !request.observed.empty()) && !request.targetIsAnApp) {
        if (!noKey.empty()) {
            env_.diagnostics.append("leave: no close-tab key sent " + std::string(kEmDash) + " " +
                                    noKey);
        }
        report(label, std::string(kSiteNeverHides));
        return;
    }
    env_.desktop.hideForLeave(
        candidate, request.localizedName,
        lifetime_.guard([this, label](bool hidden) { report(label, hideResult(hidden)); }));
}

void DesktopLeavePerformer::report(const std::string& label, const std::string& text) {
    env_.diagnostics.append("leave " + label + ": " + text);
}

}  // namespace lumivex
