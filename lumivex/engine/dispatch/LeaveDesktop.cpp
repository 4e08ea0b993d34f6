#include "lumivex/engine/dispatch/LeaveDesktop.h"

#include <algorithm>
#include <vector>

#include "lumivex/engine/dispatch/Interrupt.h"
#include "lumivex/engine/dispatch/TabSweep.h"
#include "lumivex/platform/Host.h"

namespace lumivex {

namespace {

constexpr const char* kEmDash = "\xE2\x80\x94";

// Why no close was attempted for a browser process that is not one of the instances.
std::string missingProcessReason(const std::string& browser, std::optional<std::int32_t> pid,
                                 std::size_t instances) {
    if (instances == 0) return "no " + browser + " process that could own a window";
    if (pid) return "the captured " + browser + " process is gone";
    return "the observation bound no " + browser + " process";
}

std::string sweepDetail(const std::string& host, std::size_t hosts, std::optional<std::int32_t> pid,
                        std::size_t instances) {
    return "host=" + host + ", " + "hosts=" + std::to_string(hosts) + ", " +
           "pid=" + (pid ? std::to_string(*pid) : std::string("none")) +
           ", instances=" + std::to_string(instances);
}

}  // namespace

LeaveDesktop::LeaveDesktop(Environment environment) : env_(std::move(environment)) {}

namespace {

// The host of the web page in the process's focused window as the accessibility bus gives it;
// none when the bus gives no address (the browser is not on it).
std::optional<std::string> pageHost(Accessibility& accessibility, std::int32_t pid) {
    constexpr std::size_t kMostElements = 400;
    if (!accessibility.isProcessTrusted()) return std::nullopt;
    const auto window =
        accessibility.copyAttribute(accessibility.applicationElement(pid), "AXFocusedWindow");
    const auto* top = window ? std::get_if<AXElement>(&*window) : nullptr;
    if (!top || !*top) return std::nullopt;
    std::vector<AXElement> queue{*top};
    for (std::size_t i = 0; i < queue.size() && i < kMostElements; ++i) {
        if (const auto url = accessibility.copyAttribute(queue[i], "AXURL")) {
            const std::string* text = std::get_if<std::string>(&*url);
            const auto* address = std::get_if<AXURL>(&*url);
            const std::string value = address ? address->absolute : text ? *text : std::string();
            if (auto host = Detector::hostOf(value)) return host;
        }
        const auto children = accessibility.copyAttribute(queue[i], "AXChildren");
        if (const auto* list = children ? std::get_if<std::vector<AXElement>>(&*children) : nullptr)
            queue.insert(queue.end(), list->begin(), list->end());
    }
    return std::nullopt;
}

bool onHost(const std::string& host, const std::string& guarded) {
    return host == guarded || (host.size() > guarded.size() && host.ends_with("." + guarded));
}

}  // namespace

void LeaveDesktop::closeFrontTabByKey(const std::string& browser, std::int32_t pid,
                                      const std::string& host, Completion completion) {
    const auto tab = env_.workspace.frontTab(pid);
    if (!env_.workspace.closesTabsByKey() || !tab) {
        env_.diagnostics.append(
            "leave: no close-tab key sent " + std::string(kEmDash) + " " +
            (tab ? "this desktop cannot send keys" : "no " + browser + " window of the process"));
        completion(false);
        return;
    }
    using Key = Workspace::CloseTabKey;
    offMain(
        [&workspace = env_.workspace, &accessibility = env_.accessibility, pid, tab = *tab, host] {
            return workspace.sendCloseTabKey(pid, tab, [&accessibility, pid, host] {
                if (host.empty()) return true;
                const auto now = pageHost(accessibility, pid);
                return !now || onHost(*now, host);
            });
        },
        [this, browser, completion = std::move(completion)](Key result) {
            const char* why = result == Key::sent         ? nullptr
                              : result == Key::notFocused ? "the window did not get the focus back"
                              : result == Key::changed    ? "the window shows another page now"
                                                          : "this desktop cannot send keys";
            if (why) {
                env_.diagnostics.append("leave: no close-tab key sent " + std::string(kEmDash) +
                                        " " + why);
            } else {
                env_.diagnostics.append("leave: sent " + browser + " its close-tab key");
            }
            completion(result == Key::sent);
        });
}

void LeaveDesktop::closeActiveTab(const std::string& browser, std::optional<std::int32_t> pid,
                                  const std::string& host, const std::set<std::string>& observed,
                                  Completion completion) {
    std::set<std::string> hosts = observed;
    if (!host.empty()) hosts.insert(host);

    const auto browserBundle = Interrupt::bundleIdentifier(browser);
    if (!browserBundle || hosts.empty()) {
        env_.diagnostics.append(std::string("leave: no close attempted ") + kEmDash + " " +
                                (hosts.empty() ? std::string("no host to match")
                                               : browser + " is not a scriptable browser"));
        completion(false);
        return;
    }

    std::vector<std::int32_t> instances;
    for (const auto& app : env_.workspace.runningApplications()) {
        if (!app.terminated && app.bundleIdentifier == *browserBundle &&
            app.activationPolicy != ActivationPolicy::prohibited) {
            instances.push_back(app.pid);
        }
    }
    const std::string detail = sweepDetail(host, hosts.size(), pid, instances.size());
    const auto noCloseAttempted = [this, browser, pid, detail, count = instances.size()] {
        env_.diagnostics.append(std::string("leave: no close attempted ") + kEmDash + " " +
                                missingProcessReason(browser, pid, count) + " (" + detail + ")");
    };
    if (!pid || std::find(instances.begin(), instances.end(), *pid) == instances.end()) {
        noCloseAttempted();
        completion(false);
        return;
    }

    offMain([&scripting = env_.scripting, pid = *pid,
             hosts] { return Interrupt::sweepTabs(scripting, pid, hosts); },
            [this, browser, detail, noCloseAttempted,
             completion = std::move(completion)](Interrupt::SweepResult result) {
                if (!result.applicationMade) {
                    noCloseAttempted();
                    completion(false);
                    return;
                }
                const std::string full = detail + result.tally.fields();
                if (result.tally.closed >= 1) {
                    env_.diagnostics.append("leave: closed " + std::to_string(result.tally.closed) +
                                            " " + browser + " tab(s) of the left site " + "(" +
                                            full + ")");
                    completion(true);
                } else {
                    env_.diagnostics.append("leave: closing the " + browser +
                                            " site tabs failed (closed 0, " + full + ")");
                    completion(false);
                }
            });
}

}  // namespace lumivex
