#include "lumivex/observation/TargetIdentity.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivex/platform/ports/ScreenCapture.h"
#include "lumivex/platform/ports/Workspace.h"

namespace lumivex {

namespace {

// Windows this small or smaller are palettes, popovers and badges, not the main window.
constexpr double kMinimumWidth = 200;
constexpr double kMinimumHeight = 150;

bool candidate(const RunningApplication& app) {
    return !app.terminated && app.activationPolicy != ActivationPolicy::prohibited;
}

// A known bundle identifier on both sides that differs: the process id now names another app.
bool bundleConflicts(const std::optional<std::string>& ours,
                     const std::optional<std::string>& theirs) {
    return ours && theirs && *ours != *theirs;
}

bool holds(const Rect& frame, const Point& p) {
    return p.x >= frame.minX() && p.x < frame.maxX() && p.y >= frame.minY() && p.y < frame.maxY();
}

// The identity matched to `match`: its process id, and the identifier and name it lacked.
TargetIdentity matchedTo(TargetIdentity identity, const RunningApplication& match) {
    identity.pid = match.pid;
    if (!identity.bundleIdentifier) identity.bundleIdentifier = match.bundleIdentifier;
    if (identity.localizedName.empty()) identity.localizedName = match.localizedName.value_or("");
    return identity;
}

// Calls `onMatch` with the running application (neither terminated nor background-only)
// resolved() matches `identity` to: by process id, else by bundle identifier, else by name. False,
// and no call, without a match. The application is read where the workspace holds it, and the
// call is the last thing done here: `identity` is not read after it.
template <class OnMatch>
bool matchOf(const TargetIdentity& identity, const Workspace& workspace, OnMatch&& onMatch) {
    // The process itself first, asked alone (a process is listed once): the whole list is read
    // only when it is gone or another application's now.
    if (identity.pid) {
        bool matched = false;
        workspace.readRunningApplication(*identity.pid, [&](const RunningApplication& app) {
            if (candidate(app) &&
                !bundleConflicts(identity.bundleIdentifier, app.bundleIdentifier)) {
                matched = true;
                onMatch(app);
            }
        });
        if (matched) return true;
    }
    // The candidates are checked in the list as it came.
    const auto apps = workspace.runningApplications();
    if (identity.bundleIdentifier) {
        for (const auto& app : apps) {
            if (candidate(app) && app.bundleIdentifier == identity.bundleIdentifier) {
                onMatch(app);
                return true;
            }
        }
    }
    if (!identity.localizedName.empty()) {
        for (const auto& app : apps) {
            if (candidate(app) && app.localizedName == identity.localizedName &&
                !bundleConflicts(identity.bundleIdentifier, app.bundleIdentifier)) {
                onMatch(app);
                return true;
            }
        }
    }
    return false;
}

// Makes `out` what matchedTo(identity, *match) gives (the identity itself without a match),
// copying nothing when it holds that already; true when `out` changed.
bool settle(const TargetIdentity& identity, const RunningApplication* match,
            std::optional<TargetIdentity>& out) {
    // The parts matchedTo gives, read where they are.
    const std::optional<std::int32_t> pid = match ? std::optional(match->pid) : identity.pid;
    const std::optional<std::string>& bundle =
        match && !identity.bundleIdentifier ? match->bundleIdentifier : identity.bundleIdentifier;
    std::string_view name = identity.localizedName;
    if (match && name.empty() && match->localizedName) name = *match->localizedName;
    if (out && out->pid == pid && out->bundleIdentifier == bundle && out->localizedName == name &&
        out->host == identity.host) {
        return false;
    }
    out = TargetIdentity{pid, bundle, std::string(name), identity.host};
    return true;
}

}  // namespace

std::optional<TargetIdentity> TargetIdentity::frontmost(const Workspace& workspace) {
    const auto app = workspace.frontmostApplication();
    if (!app) return std::nullopt;
    return TargetIdentity{app->pid, app->bundleIdentifier, app->localizedName.value_or(""),
                          std::nullopt};
}

TargetIdentity TargetIdentity::resolved(const Workspace& workspace) const& {
    return TargetIdentity(*this).resolved(workspace);
}

TargetIdentity TargetIdentity::resolved(const Workspace& workspace) && {
    // The match is the last thing matchOf reads this identity for, so it is made from it there.
    matchOf(*this, workspace, [this](const RunningApplication& match) {
        *this = matchedTo(std::move(*this), match);
    });
    return std::move(*this);
}

bool TargetIdentity::resolveInto(const Workspace& workspace,
                                 std::optional<TargetIdentity>& out) const {
    bool changed = false;
    const bool matched = matchOf(*this, workspace, [&](const RunningApplication& match) {
        changed = settle(*this, &match, out);
    });
    return matched ? changed : settle(*this, nullptr, out);
}

std::optional<TargetIdentity::WindowLocation> TargetIdentity::locateWindow(
    const Workspace& workspace, const ScreenCapture& capture, const Displays& displays) const {
    if (!pid) return std::nullopt;
    const auto screens = displays.screens();
    if (screens.empty()) return std::nullopt;
    if (bundleIdentifier) {
        for (const auto& app : workspace.runningApplications()) {
            if (app.pid == *pid && !app.terminated &&
                bundleConflicts(bundleIdentifier, app.bundleIdentifier)) {
                return std::nullopt;
            }
        }
    }
    const auto list = capture.windowList(/*onScreenOnly=*/true, /*excludeDesktopElements=*/true)
                          .value_or(std::vector<WindowListEntry>{});
    for (const auto& window : list) {
        if (window.ownerPID != std::optional<std::int64_t>(*pid)) continue;
        if (window.layer != std::optional<std::int64_t>(0)) continue;
        if (!window.bounds) continue;
        const Rect& frame = *window.bounds;
        const bool finite = std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) &&
                            std::isfinite(frame.size.width) && std::isfinite(frame.size.height);
        if (!finite) continue;
        if (!(frame.width() > kMinimumWidth) || !(frame.height() > kMinimumHeight)) continue;
        const Point centre{frame.minX() + frame.width() / 2, frame.minY() + frame.height() / 2};
        for (const auto& screen : screens) {
            if (holds(screen.frame, centre)) return WindowLocation{screen, frame};
        }
    }
    return std::nullopt;
}

}  // namespace lumivex
