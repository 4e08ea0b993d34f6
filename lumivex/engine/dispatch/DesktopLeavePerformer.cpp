#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"

#include <algorithm>

#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

namespace {

constexpr const char* kEmDash = "\xE2\x80\x94";
constexpr std::string_view kTabClosedByKey = "tab closed by its close-tab key";
constexpr std::string_view kNotSafe =
    "no tab closed \xE2\x80\x94 the page was not in front to be left safely";
constexpr std::string_view kNotSeen = "no tab closed \xE2\x80\x94 no closing was seen";
constexpr std::string_view kNoTabClosed = "no matching tab closed \xE2\x86\x92 ";
constexpr std::string_view kAppHidden = "app hidden";
constexpr std::string_view kWindowHidden = "window hidden";
constexpr std::string_view kHideUnavailable = "hide unavailable; target was not closed";

std::string hideResult(bool hidden, std::string_view done = kAppHidden) {
    return std::string(hidden ? done : kHideUnavailable);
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
    underWaySince_ = now;
    hiddenWindow_.reset();
    // A held page put away again is checked against the site it was closed on, and only where a
    // Leave saw it there: the door's own record of the host may be another tab's (the bus can
    // still give the previous tab's address as a new page shows), and a hidden window's page was
    // never checked by its address.
    const auto leftOn = request.leftOn && request.pid && request.page
                            ? sitePutAway(*request.pid, *request.page)
                            : std::nullopt;
    // Whatever this Leave does, what the window showed before is not known to be put away now.
    if (request.pid && request.page) forgetPutAway(*request.pid, request.page->window);

    const std::string label =
        candidate ? *candidate : request.localizedName.value_or(std::string("?"));
    const auto browser = Detector::browserName(candidate);
    const auto host = request.host ? Detector::hostOf(*request.host) : std::nullopt;

    // A browser gets its own close-tab key, only while the page is still the one the door was
    // raised on, in a window with other tabs. Where the key cannot be sent safely to that page
    // (its window's last tab, tabs that cannot be counted, a desktop without keys), Leave hides
    // the window that showed the page instead: the browser keeps its tabs and its other windows.
    // A page no longer in front, or a moment the key is unsafe, leaves the browser as it is.
    if (browser && request.pid && !request.targetIsAnApp && env_.desktop.closesTabsByKey()) {
        using Result = LeaveDesktop::TabLeave::Result;
        env_.desktop.closeFrontTabByKey(
            *browser, *request.pid, GuardedPage{host, request.page, leftOn},
            lifetime_.guard(
                [this, request, label, candidate, browser](LeaveDesktop::TabLeave outcome) {
                    switch (outcome.result) {
                        case Result::closed:
                            if (request.page) {
                                notePutAway(
                                    *request.pid, *request.page,
                                    outcome.site ? Detector::hostOf(*outcome.site) : std::nullopt);
                            }
                            report(label, std::string(kTabClosedByKey));
                            return;
                        case Result::lastTab:
                        case Result::tabsUnknown:
                        case Result::behindAnotherWindow:
                        case Result::unavailable:
                        case Result::noWindow:
                            leaveWithoutKey(request, label, candidate, browser, {},
                                            outcome.page ? outcome.page : request.page);
                            return;
                        case Result::notSeen:
                            report(label, std::string(kNotSeen));
                            return;
                        case Result::pageChanged:
                        case Result::notInFront:
                        case Result::grabbed:
                        case Result::keysHeld:
                            report(label, std::string(kNotSafe));
                            return;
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
    leaveWithoutKey(request, label, candidate, browser, noKey, request.page);
}

void DesktopLeavePerformer::leaveWithoutKey(const LeaveRequest& request, const std::string& label,
                                            const std::optional<std::string>& candidate,
                                            const std::optional<std::string>& browser,
                                            const std::string& noKey,
                                            const std::optional<Workspace::FrontTab>& page) {
    if (!browser || request.targetIsAnApp) {
        env_.desktop.hideForLeave(
            candidate, request.localizedName,
            lifetime_.guard([this, label](bool hidden) { report(label, hideResult(hidden)); }));
        return;
    }
    // A page in a browser whose tab was not closed: the window that showed it is hidden, with
    // the prefix that says no tab closed; the browser's other windows stay. Without that window
    // nothing is hidden: the whole browser is never taken down for one page.
    if (!noKey.empty()) {
        env_.diagnostics.append("leave: no close-tab key sent " + std::string(kEmDash) + " " +
                                noKey);
    }
    const std::string prefix(kNoTabClosed);
    if (!request.pid || !page) {
        env_.diagnostics.append("leave: no window hidden " + std::string(kEmDash) +
                                " the window that showed the page is not known");
        report(label, prefix + hideResult(false));
        return;
    }
    env_.desktop.hideWindowForLeave(
        *request.pid, *page,
        lifetime_.guard([this, label, prefix, pid = *request.pid, shown = *page](bool hidden) {
            if (hidden) {
                hiddenWindow_ = std::pair{pid, shown.window};
                notePutAway(pid, shown);
            }
            report(label, prefix + hideResult(hidden, kWindowHidden));
        }));
}

bool DesktopLeavePerformer::putAwayPageShown(std::int32_t pid,
                                             const Workspace::FrontTab& front) const {
    return std::any_of(putAway_.begin(), putAway_.end(),
                       [&](const auto& away) { return away.pid == pid && away.page == front; });
}

std::optional<std::string> DesktopLeavePerformer::sitePutAway(
    std::int32_t pid, const Workspace::FrontTab& page) const {
    for (const auto& away : putAway_) {
        if (away.pid == pid && away.page == page) return away.site;
    }
    return std::nullopt;
}

void DesktopLeavePerformer::notePutAway(std::int32_t pid, const Workspace::FrontTab& page,
                                        std::optional<std::string> site) {
    forgetPutAway(pid, page.window);
    if (putAway_.size() >= kMostPutAway) putAway_.erase(putAway_.begin());
    putAway_.push_back({pid, page, std::move(site)});
}

void DesktopLeavePerformer::forgetPutAway(std::int32_t pid, std::uint32_t window) {
    std::erase_if(putAway_,
                  [&](const auto& away) { return away.pid == pid && away.page.window == window; });
}

void DesktopLeavePerformer::report(const std::string& label, const std::string& text) {
    underWaySince_.reset();
    env_.diagnostics.append("leave " + label + ": " + text);
}

}  // namespace lumivex
