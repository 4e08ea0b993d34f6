#include "lumivex/platform/simulated/SimulatedScreenCapture.h"

namespace lumivex {

SimulatedScreenCapture::SimulatedScreenCapture(std::shared_ptr<WorkQueue> completions)
    : completions_(std::move(completions)) {}

void SimulatedScreenCapture::setPermitted(bool permitted) {
    std::lock_guard lock(mutex_);
    permitted_ = permitted;
}

void SimulatedScreenCapture::setPermittedAfterRequest(bool permitted) {
    std::lock_guard lock(mutex_);
    permittedAfterRequest_ = permitted;
}

void SimulatedScreenCapture::addWindow(const Window& window) {
    std::lock_guard lock(mutex_);
    offered_.push_back(ShareableWindow{window.windowID, window.pid, window.onScreen, window.frame});
    if (!windowList_) windowList_.emplace();
    windowList_->push_back(
        WindowListEntry{window.windowID, window.pid, window.layer, window.onScreen, window.frame});
    images_[window.windowID] = window.image;
}

void SimulatedScreenCapture::clearWindows() {
    std::lock_guard lock(mutex_);
    offered_.clear();
    windowList_ = std::vector<WindowListEntry>{};
    images_.clear();
}

void SimulatedScreenCapture::setOffered(std::vector<ShareableWindow> windows) {
    std::lock_guard lock(mutex_);
    offered_ = std::move(windows);
}

void SimulatedScreenCapture::setWindowList(std::optional<std::vector<WindowListEntry>> entries) {
    std::lock_guard lock(mutex_);
    windowList_ = std::move(entries);
}

void SimulatedScreenCapture::setImage(std::uint32_t windowID, std::optional<Image> image) {
    std::lock_guard lock(mutex_);
    images_[windowID] = std::move(image);
}

void SimulatedScreenCapture::setContentFails(bool fails) {
    std::lock_guard lock(mutex_);
    contentFails_ = fails;
}

void SimulatedScreenCapture::setBeforeContentAnswer(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    beforeContent_ = std::move(hook);
}

void SimulatedScreenCapture::setBeforeCaptureAnswer(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    beforeCapture_ = std::move(hook);
}

std::size_t SimulatedScreenCapture::contentRequests() const {
    std::lock_guard lock(mutex_);
    return contentRequests_;
}

std::size_t SimulatedScreenCapture::windowListReads() const {
    std::lock_guard lock(mutex_);
    return windowListReads_;
}

std::size_t SimulatedScreenCapture::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::pair<ShareableWindow, CaptureConfiguration>> SimulatedScreenCapture::captures()
    const {
    std::lock_guard lock(mutex_);
    return {captures_.begin(), captures_.end()};
}

bool SimulatedScreenCapture::preflight() const {
    std::lock_guard lock(mutex_);
    return permitted_;
}

void SimulatedScreenCapture::request() {
    std::lock_guard lock(mutex_);
    ++requests_;
    if (permittedAfterRequest_) permitted_ = *permittedAfterRequest_;
}

void SimulatedScreenCapture::shareableContent(
    bool /*excludeDesktopWindows*/, bool onScreenWindowsOnly,
    std::function<void(std::optional<ShareableContent>)> completion) {
    {
        std::lock_guard lock(mutex_);
        ++contentRequests_;
    }
    completions_->async([this, onScreenWindowsOnly, completion = std::move(completion)] {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex_);
            hook = beforeContent_;
        }
        if (hook) hook();
        std::optional<ShareableContent> content;
        {
            std::lock_guard lock(mutex_);
            if (permitted_ && !contentFails_) {
                content.emplace();
                for (const auto& w : offered_) {
                    if (!onScreenWindowsOnly || w.onScreen) content->windows.push_back(w);
                }
            }
        }
        completion(std::move(content));
    });
}

std::optional<std::vector<WindowListEntry>> SimulatedScreenCapture::windowList(
    bool /*onScreenOnly*/, bool /*excludeDesktopElements*/) const {
    // The list as scripted, so tests can give the server's odd answers (windows it reports off
    // screen, entries without a layer) verbatim.
    std::lock_guard lock(mutex_);
    ++windowListReads_;
    return windowList_;
}

void SimulatedScreenCapture::setDrawingMark(std::uint32_t windowID,
                                            std::optional<std::uint64_t> mark) {
    std::lock_guard lock(mutex_);
    if (mark) {
        marks_.insert_or_assign(windowID, *mark);
    } else {
        marks_.erase(windowID);
    }
}

std::optional<std::uint64_t> SimulatedScreenCapture::drawingMark(std::uint32_t windowID) {
    std::lock_guard lock(mutex_);
    if (auto it = marks_.find(windowID); it != marks_.end()) return it->second;
    return std::nullopt;
}

void SimulatedScreenCapture::captureWindow(const ShareableWindow& window,
                                           const CaptureConfiguration& configuration,
                                           std::function<void(std::optional<Image>)> completion) {
    {
        std::lock_guard lock(mutex_);
        captures_.emplace_back(window, configuration);
        if (captures_.size() > kKeptCaptures) captures_.pop_front();
    }
    completions_->async([this, id = window.windowID, completion = std::move(completion)] {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex_);
            hook = beforeCapture_;
        }
        if (hook) hook();
        std::optional<Image> image;
        {
            std::lock_guard lock(mutex_);
            if (permitted_) {
                if (auto it = images_.find(id); it != images_.end()) image = it->second;
            }
        }
        completion(std::move(image));
    });
}

}  // namespace lumivex
