#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ScreenCapture.h"

namespace lumivex {

// A scripted window server and capture service. Completions are handed to the given queue, so
// with a loop queue they run deferred on the test's manual loop. Captured pictures are the
// scripted images as they stand (the configuration is recorded, not applied). It must outlive
// the completions it hands to the queue.
class SimulatedScreenCapture final : public ScreenCapture {
  public:
    struct Window {
        std::uint32_t windowID = 0;
        std::int32_t pid = 0;
        std::int64_t layer = 0;
        bool onScreen = true;
        Rect frame;
        std::optional<Image> image;
    };

    explicit SimulatedScreenCapture(std::shared_ptr<WorkQueue> completions);

    void setPermitted(bool permitted);
    void setPermittedAfterRequest(bool permitted);

    // Adds a window behind every window added before: to the window list and the offered windows.
    void addWindow(const Window& window);
    void clearWindows();
    void setOffered(std::vector<ShareableWindow> windows);
    void setWindowList(std::optional<std::vector<WindowListEntry>> entries);
    void setImage(std::uint32_t windowID, std::optional<Image> image);
    void setContentFails(bool fails);
    // The window's drawing mark (none, as at start: the service cannot tell).
    void setDrawingMark(std::uint32_t windowID, std::optional<std::uint64_t> mark);

    // Run just before the shareable content or a capture is answered (on the completion queue).
    void setBeforeContentAnswer(std::function<void()> hook);
    void setBeforeCaptureAnswer(std::function<void()> hook);

    std::size_t contentRequests() const;
    std::size_t windowListReads() const;
    std::size_t requests() const;
    // The latest captures, oldest first: at most `kKeptCaptures`, as the scenario desktop captures
    // for as long as the app runs.
    static constexpr std::size_t kKeptCaptures = 64;
    std::vector<std::pair<ShareableWindow, CaptureConfiguration>> captures() const;

    bool preflight() const override;
    void request() override;
    void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly,
                          std::function<void(std::optional<ShareableContent>)> completion) override;
    std::optional<std::vector<WindowListEntry>> windowList(
        bool onScreenOnly, bool excludeDesktopElements) const override;
    void captureWindow(const ShareableWindow& window, const CaptureConfiguration& configuration,
                       std::function<void(std::optional<Image>)> completion) override;
    std::optional<std::uint64_t> drawingMark(std::uint32_t windowID) override;

  private:
    std::shared_ptr<WorkQueue> completions_;
    mutable std::mutex mutex_;
    bool permitted_ = true;
    std::optional<bool> permittedAfterRequest_;
    std::vector<ShareableWindow> offered_;
    std::optional<std::vector<WindowListEntry>> windowList_ = std::vector<WindowListEntry>{};
    std::map<std::uint32_t, std::optional<Image>> images_;
    std::map<std::uint32_t, std::uint64_t> marks_;
    bool contentFails_ = false;
    std::function<void()> beforeContent_;
    std::function<void()> beforeCapture_;
    std::size_t contentRequests_ = 0;
    mutable std::size_t windowListReads_ = 0;
    std::size_t requests_ = 0;
    std::deque<std::pair<ShareableWindow, CaptureConfiguration>> captures_;
};

}  // namespace lumivex
