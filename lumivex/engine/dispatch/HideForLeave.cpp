// Hiding an application for Leave, with the full-screen exit, the settling checks of a
// full-screen Leave and the retries of a hide that did not take.
#include <map>
#include <vector>

#include "lumivex/engine/dispatch/LeaveDesktop.h"

namespace lumivex {

namespace {

constexpr const char* kEmDash = "\xE2\x80\x94";
constexpr std::string_view kFocusedWindow = "AXFocusedWindow";
constexpr std::string_view kFullScreen = "AXFullScreen";

}  // namespace

// One hide under way. Its desktop calls run on the work queue and its decisions on the main
// loop, one after the other, so its counters are never touched by both at once.
struct LeaveDesktop::HideRun {
    Workspace& workspace;
    Accessibility& accessibility;
    std::string label;  // the bundle identifier, else the name, else "?"
    Completion completion;

    HideRun(Workspace& ws, Accessibility& ax, std::string name, Completion done)
        : workspace(ws), accessibility(ax), label(std::move(name)), completion(std::move(done)) {}

    std::vector<std::int32_t> targets;
    bool trusted = false;
    bool fullScreen = false;
    bool exitAccepted = false;
    int refusals = 0;
    int reHides = 0;

    struct Seen {
        bool terminated = true;
        bool hidden = false;
        bool visible() const { return !terminated && !hidden; }
    };

    // How each target stands now; a target no longer listed counts as terminated.
    std::map<std::int32_t, Seen> look() const {
        std::map<std::int32_t, Seen> seen;
        for (const auto pid : targets) seen[pid] = Seen{};
        for (const auto& app : workspace.runningApplications()) {
            if (auto it = seen.find(app.pid); it != seen.end()) {
                it->second = Seen{app.terminated, app.hidden};
            }
        }
        return seen;
    }

    int visibleCount() const {
        int count = 0;
        for (const auto& [pid, state] : look()) count += state.visible() ? 1 : 0;
        return count;
    }

    // Asks every visible target to hide; true when every target is terminated or hidden.
    bool hideOnce() {
        for (const auto& [pid, state] : look()) {
            if (state.visible() && !workspace.hide(pid)) ++refusals;
        }
        return visibleCount() == 0;
    }

    std::optional<AXElement> focusedWindow(std::int32_t pid) const {
        const auto value =
            accessibility.copyAttribute(accessibility.applicationElement(pid), kFocusedWindow);
        const auto* window = value ? std::get_if<AXElement>(&*value) : nullptr;
        if (!window || !*window) return std::nullopt;
        return *window;
    }

    bool anyFullScreen() const {
        if (!trusted) return false;
        for (const auto& [pid, state] : look()) {
            if (state.terminated) continue;
            const auto window = focusedWindow(pid);
            if (!window) continue;
            const auto value = accessibility.copyAttribute(*window, kFullScreen);
            const auto* on = value ? std::get_if<bool>(&*value) : nullptr;
            if (on && *on) return true;
        }
        return false;
    }

    void leaveFullScreen() {
        if (!trusted) return;
        for (const auto& [pid, state] : look()) {
            if (!state.visible()) continue;
            const auto window = focusedWindow(pid);
            if (window && accessibility.setAttribute(*window, kFullScreen, AXValue(false))) {
                exitAccepted = true;
            }
        }
    }
};

void LeaveDesktop::hideForLeave(const std::optional<std::string>& bundleIdentifier,
                                const std::optional<std::string>& localizedName,
                                Completion completion) {
    auto run = std::make_shared<HideRun>(
        env_.workspace, env_.accessibility,
        bundleIdentifier ? *bundleIdentifier : localizedName.value_or(std::string("?")),
        std::move(completion));

    enum class Next { noTarget, hidden, settle, retry };
    offMain(
        [run, bundleIdentifier, localizedName, own = env_.ownBundleIdentifier] {
            std::vector<RunningApplication> candidates;
            for (auto& app : run->workspace.runningApplications()) {
                if (!app.terminated && app.bundleIdentifier != own) {
                    candidates.push_back(std::move(app));
                }
            }
            std::vector<RunningApplication> chosen;
            if (bundleIdentifier && !bundleIdentifier->empty()) {
                for (auto& app : candidates) {
                    if (app.bundleIdentifier == *bundleIdentifier) chosen.push_back(app);
                }
            } else if (localizedName && !localizedName->empty()) {
                for (auto& app : candidates) {
                    if (app.localizedName == *localizedName) chosen.push_back(app);
                }
                // A name several applications share names none of them.
                if (chosen.size() != 1) chosen.clear();
            }
            for (const auto& app : chosen) {
                if (app.activationPolicy != ActivationPolicy::prohibited) {
                    run->targets.push_back(app.pid);
                }
            }
            if (run->targets.empty()) return Next::noTarget;

            run->trusted = run->accessibility.isProcessTrusted();
            run->fullScreen = run->anyFullScreen();
            bool hidden = run->hideOnce();
            if (!hidden) {
                run->leaveFullScreen();
                hidden = run->hideOnce();
            }
            if (!hidden) return Next::retry;
            return run->fullScreen ? Next::settle : Next::hidden;
        },
        [this, run](Next next) {
            switch (next) {
                case Next::noTarget:
                    env_.diagnostics.append("leave: hide found no running target for " +
                                            run->label);
                    finishHide(run, false);
                    return;
                case Next::hidden:
                    finishHide(run, true);
                    return;
                case Next::settle:
                    settleAfterHide(run);
                    return;
                case Next::retry:
                    scheduleRetry(run, 0);
                    return;
            }
        });
}

void LeaveDesktop::settleAfterHide(const std::shared_ptr<HideRun>& run) {
    offMain(
        [run] {
            const bool cameBack = run->visibleCount() > 0;
            if (cameBack) {
                ++run->reHides;
                run->hideOnce();
            }
            return cameBack;
        },
        [this, run](bool cameBack) {
            scheduleSettleCheck(run, kSettleBudget - 1, cameBack ? 0 : 1);
        });
}

void LeaveDesktop::scheduleSettleCheck(const std::shared_ptr<HideRun>& run, int budget,
                                       int hiddenInARow) {
    env_.loop.postAfter(kCheckInterval, lifetime_.guard([this, run, budget, hiddenInARow] {
        settleCheck(run, budget, hiddenInARow);
    }));
}

void LeaveDesktop::settleCheck(const std::shared_ptr<HideRun>& run, int budget, int hiddenInARow) {
    struct Check {
        bool visible = false;
        int stillVisible = 0;
    };
    offMain(
        [run] {
            Check check;
            check.visible = run->visibleCount() > 0;
            if (check.visible) {
                ++run->reHides;
                run->hideOnce();
                check.stillVisible = run->visibleCount();
            }
            return check;
        },
        [this, run, budget, hiddenInARow](Check check) {
            if (!check.visible) {
                if (hiddenInARow + 1 >= kSettledChecks) {
                    if (run->reHides >= 1) {
                        env_.diagnostics.append("leave: " + run->label +
                                                " came back as its fullscreen exit ended; "
                                                "hidden again (" +
                                                std::to_string(run->reHides) + "x)");
                    }
                    finishHide(run, true);
                    return;
                }
                scheduleSettleCheck(run, budget - 1, hiddenInARow + 1);
                return;
            }
            if (budget < 1) {
                env_.diagnostics.append(
                    "leave: hide of " + run->label +
                    " would not hold through its fullscreen exit " + kEmDash + " " +
                    "still visible=" + std::to_string(check.stillVisible) + ", re-hidden " +
                    std::to_string(run->reHides) + "x, hide() said false " +
                    std::to_string(run->refusals) + "x");
                finishHide(run, false);
                return;
            }
            scheduleSettleCheck(run, budget - 1, 0);
        });
}

void LeaveDesktop::scheduleRetry(const std::shared_ptr<HideRun>& run, int tried) {
    env_.loop.postAfter(kCheckInterval,
                        lifetime_.guard([this, run, tried] { retryOnce(run, tried); }));
}

void LeaveDesktop::retryOnce(const std::shared_ptr<HideRun>& run, int tried) {
    struct Try {
        bool hidden = false;
        int stillVisible = 0;
    };
    offMain(
        [run] {
            Try t;
            t.hidden = run->hideOnce();
            t.stillVisible = run->visibleCount();
            return t;
        },
        [this, run, tried](Try t) {
            if (t.hidden) {
                if (run->fullScreen) {
                    settleCheck(run, kSettleBudget, 0);
                } else {
                    finishHide(run, true);
                }
                return;
            }
            if (tried + 1 < kRetries) {
                scheduleRetry(run, tried + 1);
                return;
            }
            env_.diagnostics.append(
                "leave: hide gave up on " + run->label + " after 3s " + kEmDash +
                " targets=" + std::to_string(run->targets.size()) + ", " +
                "still visible=" + std::to_string(t.stillVisible) + ", hide() said false " +
                std::to_string(run->refusals) + "x, " +
                "fullscreen exit=" + (run->exitAccepted ? "accepted" : "not taken") + ", " +
                "ax trusted=" + (run->trusted ? "true" : "false"));
            finishHide(run, false);
        });
}

void LeaveDesktop::finishHide(const std::shared_ptr<HideRun>& run, bool hidden) {
    if (auto completion = std::exchange(run->completion, nullptr)) completion(hidden);
}

}  // namespace lumivex
