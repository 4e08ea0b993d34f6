#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/Geometry.h"

namespace lumivex {

class ScreenCapture;
class Workspace;

// The identity of the window owner a verdict or a door is about.
struct TargetIdentity {
    std::optional<std::int32_t> pid;
    std::optional<std::string> bundleIdentifier;
    std::string localizedName;
    std::optional<std::string> host;  // the page's host when the window is a browser's
    bool operator==(const TargetIdentity&) const = default;

    // Where the application's main window is: its screen and its frame, both in the desktop's
    // coordinates (points from the top left of the primary screen).
    struct WindowLocation {
        ScreenInfo screen;
        Rect frame;
        bool operator==(const WindowLocation&) const = default;
    };

    // The frontmost application, without a host; none when no application is in front.
    static std::optional<TargetIdentity> frontmost(const Workspace& workspace);

    // A copy matched against the running applications (neither terminated nor background-only):
    // by process id, else by bundle identifier, else by name. The match gives its process id and
    // fills in the identifier and name this identity lacks; the host is kept. A process whose id
    // matches but whose bundle identifier differs from a known one is another application that
    // reuses the id, not a match; likewise an application of the same name whose bundle
    // identifier differs. Without a match the copy is unchanged.
    TargetIdentity resolved(const Workspace& workspace) const&;
    // The same, made from this identity itself rather than a copy of it.
    TargetIdentity resolved(const Workspace& workspace) &&;
    // Makes `out` what resolved() gives, copying nothing when it holds that already; true when
    // `out` changed.
    bool resolveInto(const Workspace& workspace, std::optional<TargetIdentity>& out) const;

    // The first on-screen window of the application, front to back, at the normal layer and
    // larger than 200 × 150 points, whose centre lies on a screen. None without a process id,
    // without screens, or when the process now belongs to another application (its bundle
    // identifier differs from the known one).
    std::optional<WindowLocation> locateWindow(const Workspace& workspace,
                                               const ScreenCapture& capture,
                                               const Displays& displays) const;
};

}  // namespace lumivex
