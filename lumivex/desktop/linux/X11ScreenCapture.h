#pragma once

#include <memory>
#include <string>

#include "lumivex/desktop/linux/X11Connection.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ScreenCapture.h"

namespace lumivex {

namespace x11 {
struct Atoms;
}

// Window capture on an X11 session. The window list is the window manager's stacking order of
// managed windows, front to back; a window is on screen while it is viewable and not iconified;
// normal windows are on layer 0, docks on 20. Pictures come from XGetImage on the window after
// checking it is viewable, scaled to the requested size; without a compositor, what covers the
// window is in the picture. What is drawn into a window is told by the Damage extension: a
// window whose picture was read is watched (the last few), and its drawing mark moves on only
// once something was drawn into it. X11 asks no permission: preflight is true while the display
// is there. Completions run on the given queue; queued work keeps the connection it needs, never
// the service (which may then go away on any thread, the queue's included).
class X11ScreenCapture final : public ScreenCapture {
  public:
    static constexpr int kDockLayer = 20;
    static constexpr int kDesktopLayer = -2147483623;
    static constexpr std::int64_t kMaxSide = 16384;

    // Connects to the display (DISPLAY when `displayName` is empty); none with the reason in
    // `failure` when it cannot be opened.
    static std::shared_ptr<X11ScreenCapture> open(std::shared_ptr<WorkQueue> completions,
                                                  const std::string& displayName,
                                                  std::string* failure);
    ~X11ScreenCapture() override;

    bool preflight() const override;
    void request() override {}
    void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly,
                          std::function<void(std::optional<ShareableContent>)> completion) override;
    std::optional<std::vector<WindowListEntry>> windowList(
        bool onScreenOnly, bool excludeDesktopElements) const override;
    void captureWindow(const ShareableWindow& window, const CaptureConfiguration& configuration,
                       std::function<void(std::optional<Image>)> completion) override;

    // None without the Damage extension, for a window that is gone, or when the display is lost.
    std::optional<std::uint64_t> drawingMark(std::uint32_t windowID) override;

    // One picture of the window now, on the calling thread (what captureWindow runs on its
    // queue); none when the window is gone, not viewable, or the display is lost. The part asked
    // for is cut to the window and the screen; a part cut shorter comes at the scale asked.
    std::optional<Image> capture(std::uint32_t windowID,
                                 const CaptureConfiguration& configuration) const;

    // How many windows are watched for drawing at most: the oldest watched goes first.
    static constexpr std::size_t kWatchedWindows = 8;

  private:
    struct Core;
    X11ScreenCapture(std::shared_ptr<WorkQueue> completions, std::shared_ptr<Core> core);

    std::shared_ptr<WorkQueue> completions_;
    std::shared_ptr<Core> core_;
};

// Scales an RGBA picture to `width` × `height` (bilinear; box-averaged when shrinking by more
// than half); an invalid picture when either side is not positive. A picture already of that
// size is handed back as it is. Exposed for tests.
Image scaledImage(Image source, int width, int height);

}  // namespace lumivex
