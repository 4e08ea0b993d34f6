#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/platform/ports/Image.h"

namespace lumivex {

// A window the capture service offers.
struct ShareableWindow {
    std::uint32_t windowID = 0;
    std::optional<std::int32_t> ownerPID;  // none: the window has no owning application
    bool onScreen = false;
    Rect frame;  // points, screen coordinates
    bool operator==(const ShareableWindow&) const = default;
};

struct ShareableContent {
    std::vector<ShareableWindow> windows;
};

// One window of the window server's list. Each field is absent when the server's entry lacks it
// or holds something other than a number (a Bool for `onScreen`).
struct WindowListEntry {
    std::optional<std::int64_t> number;
    std::optional<std::int64_t> ownerPID;
    std::optional<std::int64_t> layer;
    std::optional<bool> onScreen;
    std::optional<Rect> bounds;
    bool operator==(const WindowListEntry&) const = default;
};

// How one window is captured: the output size in pixels and, optionally, the part of the window
// (in the window's own points, origin at its top left) to capture.
struct CaptureConfiguration {
    std::int64_t outputWidth = 0;
    std::int64_t outputHeight = 0;
    std::optional<Rect> sourceRect;
    bool operator==(const CaptureConfiguration&) const = default;
};

// Screen capture: the permission, the window server's list and pictures of single windows.
// Completions come on a thread the service chooses, never inside the call that started them.
class ScreenCapture {
  public:
    virtual ~ScreenCapture() = default;

    // Whether this process may capture the screen, without asking.
    virtual bool preflight() const = 0;
    // Lets the system ask the person; gives nothing back (check preflight again).
    virtual void request() = 0;

    // The windows that can be captured; none on failure (no permission, service unavailable).
    virtual void shareableContent(
        bool excludeDesktopWindows, bool onScreenWindowsOnly,
        std::function<void(std::optional<ShareableContent>)> completion) = 0;
    // The window server's list, front to back; none when it cannot be read.
    virtual std::optional<std::vector<WindowListEntry>> windowList(
        bool onScreenOnly, bool excludeDesktopElements) const = 0;
    // One picture of one window alone; none on failure.
    virtual void captureWindow(const ShareableWindow& window,
                               const CaptureConfiguration& configuration,
                               std::function<void(std::optional<Image>)> completion) = 0;
    // A mark of what has been drawn into the window: the same mark for as long as nothing is
    // drawn into it, a new one once something is (a picture taken after the mark was read shows
    // at least what was drawn before it). None when the service cannot tell: every picture then
    // counts as new. Synchronous; never called on the main loop.
    virtual std::optional<std::uint64_t> drawingMark(std::uint32_t windowID) {
        (void)windowID;
        return std::nullopt;
    }
};

}  // namespace lumivex
