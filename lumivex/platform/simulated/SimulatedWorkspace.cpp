#include "lumivex/platform/simulated/SimulatedWorkspace.h"

#include <algorithm>

namespace lumivex {

void SimulatedWorkspace::addApplication(RunningApplication app) {
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(apps_.begin(), apps_.end(), [&](const auto& a) { return a.pid == app.pid; });
    if (it != apps_.end()) {
        *it = std::move(app);
    } else {
        apps_.push_back(std::move(app));
    }
}

void SimulatedWorkspace::removeApplication(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    std::erase_if(apps_, [&](const auto& a) { return a.pid == pid; });
    if (frontmost_ == pid) frontmost_.reset();
}

void SimulatedWorkspace::setTerminated(std::int32_t pid, bool terminated) {
    std::lock_guard lock(mutex_);
    for (auto& a : apps_) {
        if (a.pid == pid) a.terminated = terminated;
    }
}

void SimulatedWorkspace::setFrontmost(std::optional<std::int32_t> pid) {
    std::lock_guard lock(mutex_);
    frontmost_ = pid;
    // An application brought to the front shows its windows again.
    for (auto& a : apps_) {
        if (pid && a.pid == *pid) a.hidden = false;
    }
    if (!pid) return;
    for (auto& [owner, window] : hiddenWindows_) {
        if (owner != *pid) continue;
        auto& behind = windowsBehind_[owner];
        if (const auto front = frontTabs_.find(owner); front != frontTabs_.end()) {
            behind.insert(behind.begin(), front->second);
        }
        frontTabs_.insert_or_assign(owner, window);
    }
    std::erase_if(hiddenWindows_, [&](const auto& hidden) { return hidden.first == *pid; });
}

void SimulatedWorkspace::setApplicationLocation(std::string bundleIdentifier,
                                                std::optional<std::string> location) {
    std::lock_guard lock(mutex_);
    locations_[std::move(bundleIdentifier)] = std::move(location);
}

void SimulatedWorkspace::setBundleInfoValue(std::string bundleLocation, std::string key,
                                            std::optional<Json> value) {
    std::lock_guard lock(mutex_);
    auto k = std::make_pair(std::move(bundleLocation), std::move(key));
    if (value) {
        infoValues_[std::move(k)] = std::move(*value);
    } else {
        infoValues_.erase(k);
    }
}

void SimulatedWorkspace::setRefusesHide(std::int32_t pid, bool refuses) {
    std::lock_guard lock(mutex_);
    if (refuses) {
        refusesHide_.insert(pid);
    } else {
        refusesHide_.erase(pid);
    }
}

void SimulatedWorkspace::setOpenAddressResult(bool accepted) {
    std::lock_guard lock(mutex_);
    openAddressResult_ = accepted;
}

std::vector<std::string> SimulatedWorkspace::openedAddresses() const {
    std::lock_guard lock(mutex_);
    return openedAddresses_;
}

std::vector<std::pair<std::string, bool>> SimulatedWorkspace::openedApplications() const {
    std::lock_guard lock(mutex_);
    return openedApplications_;
}

std::size_t SimulatedWorkspace::runningApplicationQueries() const {
    std::lock_guard lock(mutex_);
    return runningQueries_;
}

std::optional<RunningApplication> SimulatedWorkspace::frontmostApplication() const {
    std::lock_guard lock(mutex_);
    if (!frontmost_) return std::nullopt;
    for (const auto& a : apps_) {
        if (a.pid == *frontmost_ && !a.terminated) return a;
    }
    return std::nullopt;
}

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() const {
    std::lock_guard lock(mutex_);
    ++runningQueries_;
    return apps_;
}

std::optional<std::int32_t> SimulatedWorkspace::frontmostProcessID() const {
    std::lock_guard lock(mutex_);
    if (!frontmost_) return std::nullopt;
    for (const auto& a : apps_) {
        if (a.pid == *frontmost_ && !a.terminated) return a.pid;
    }
    return std::nullopt;
}

std::optional<RunningApplication> SimulatedWorkspace::runningApplication(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    for (const auto& a : apps_) {
        if (a.pid == pid) return a;
    }
    return std::nullopt;
}

bool SimulatedWorkspace::readRunningApplication(
    std::int32_t pid, FunctionRef<void(const RunningApplication&)> read) const {
    std::lock_guard lock(mutex_);
    for (const auto& a : apps_) {
        if (a.pid == pid) {
            read(a);
            return true;
        }
    }
    return false;
}

std::optional<std::string> SimulatedWorkspace::applicationLocation(
    std::string_view bundleIdentifier) const {
    std::lock_guard lock(mutex_);
    auto it = locations_.find(bundleIdentifier);
    if (it == locations_.end()) return std::nullopt;
    return it->second;
}

std::optional<Json> SimulatedWorkspace::bundleInfoValue(std::string_view bundleLocation,
                                                        std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = infoValues_.find(std::make_pair(std::string(bundleLocation), std::string(key)));
    if (it == infoValues_.end()) return std::nullopt;
    return it->second;
}

bool SimulatedWorkspace::openAddress(std::string_view address) {
    std::lock_guard lock(mutex_);
    openedAddresses_.emplace_back(address);
    return openAddressResult_;
}

void SimulatedWorkspace::openApplication(std::string_view location, bool activates,
                                         std::function<void(bool)> completion) {
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        openedApplications_.emplace_back(std::string(location), activates);
        for (const auto& [id, loc] : locations_) {
            if (loc && *loc == location) known = true;
        }
    }
    if (completion) completion(known);
}

bool SimulatedWorkspace::hide(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    if (refusesHide_.contains(pid)) return false;
    for (auto& a : apps_) {
        if (a.pid == pid && !a.terminated) {
            a.hidden = true;
            // Its windows are gone from the screen: nothing is in front where it was.
            if (frontmost_ == pid) frontmost_.reset();
            return true;
        }
    }
    return false;
}

void SimulatedWorkspace::setFocusedWindowTitle(std::int32_t pid, std::optional<std::string> title) {
    std::lock_guard lock(mutex_);
    if (title) {
        titles_.insert_or_assign(pid, std::move(*title));
    } else {
        titles_.erase(pid);
    }
}

std::optional<std::string> SimulatedWorkspace::focusedWindowTitle(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    if (frontmost_ != pid) return std::nullopt;
    const auto it = titles_.find(pid);
    if (it == titles_.end()) return std::nullopt;
    return it->second;
}

void SimulatedWorkspace::setFrontTab(std::int32_t pid, std::optional<FrontTab> tab) {
    std::lock_guard lock(mutex_);
    if (tab) {
        // A window put in front is shown again.
        const auto window = tab->window;
        std::erase_if(hiddenWindows_, [&](const auto& hidden) {
            return hidden.first == pid && hidden.second.window == window;
        });
        frontTabs_.insert_or_assign(pid, std::move(*tab));
    } else {
        frontTabs_.erase(pid);
    }
}

void SimulatedWorkspace::setClosesTabsByKey(bool closes) {
    std::lock_guard lock(mutex_);
    closesTabsByKey_ = closes;
}

std::vector<std::uint32_t> SimulatedWorkspace::closeTabKeysSent() const {
    std::lock_guard lock(mutex_);
    return keysSent_;
}

void SimulatedWorkspace::setCloseTabKeyObserver(
    std::function<void(std::int32_t pid, std::uint32_t window)> observer) {
    std::lock_guard lock(mutex_);
    keyObserver_ = std::move(observer);
}

bool SimulatedWorkspace::closesTabsByKey() const {
    std::lock_guard lock(mutex_);
    return closesTabsByKey_;
}

std::optional<Workspace::FrontTab> SimulatedWorkspace::frontTab(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    const auto it = frontTabs_.find(pid);
    if (it == frontTabs_.end()) return std::nullopt;
    return it->second;
}

void SimulatedWorkspace::setTabsBehind(std::int32_t pid, std::vector<std::string> titles) {
    std::lock_guard lock(mutex_);
    tabsBehind_[pid] = std::move(titles);
}

void SimulatedWorkspace::setKeyboardFocus(std::uint32_t window) {
    std::lock_guard lock(mutex_);
    focus_ = window;
}

void SimulatedWorkspace::setKeyboardGrabbed(bool grabbed) {
    std::lock_guard lock(mutex_);
    grabbed_ = grabbed;
}

bool SimulatedWorkspace::focusedLocked(std::uint32_t window) const {
    return focus_ ? *focus_ == window : true;
}

Workspace::CloseTabKey SimulatedWorkspace::awaitKeyboardFocus(std::int32_t pid,
                                                              std::uint32_t window, double) {
    std::lock_guard lock(mutex_);
    if (!closesTabsByKey_) return CloseTabKey::unavailable;
    const auto it = frontTabs_.find(pid);
    if (it == frontTabs_.end() || it->second.window != window) return CloseTabKey::changed;
    return focusedLocked(window) ? CloseTabKey::sent : CloseTabKey::notFocused;
}

Workspace::CloseTabKey SimulatedWorkspace::sendCloseTabKey(std::int32_t pid,
                                                           const FrontTab& expected) {
    std::function<void(std::int32_t, std::uint32_t)> observer;
    {
        std::lock_guard lock(mutex_);
        if (!closesTabsByKey_) return CloseTabKey::unavailable;
        const auto it = frontTabs_.find(pid);
        if (it == frontTabs_.end() || !(it->second == expected)) return CloseTabKey::changed;
        if (!focusedLocked(expected.window)) return CloseTabKey::notFocused;
        if (grabbed_) return CloseTabKey::grabbed;
        keysSent_.push_back(expected.window);
        // The browser closes its front tab: the next one comes to the front, or the window goes.
        auto& behind = tabsBehind_[pid];
        if (behind.empty()) {
            frontTabs_.erase(it);
        } else {
            it->second.title = behind.front();
            behind.erase(behind.begin());
        }
        observer = keyObserver_;
    }
    // Outside the lock: the observer may read or script this workspace.
    if (observer) observer(pid, expected.window);
    return CloseTabKey::sent;
}

void SimulatedWorkspace::setWindowsBehind(std::int32_t pid, std::vector<FrontTab> windows) {
    std::lock_guard lock(mutex_);
    for (const auto& w : windows) {
        std::erase_if(hiddenWindows_, [&](const auto& hidden) {
            return hidden.first == pid && hidden.second.window == w.window;
        });
    }
    windowsBehind_[pid] = std::move(windows);
}

std::vector<std::uint32_t> SimulatedWorkspace::hiddenWindows() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> windows;
    for (const auto& [pid, window] : hiddenWindows_) windows.push_back(window.window);
    return windows;
}

void SimulatedWorkspace::setHidesWindowAtAsk(std::int32_t pid, int asks) {
    std::lock_guard lock(mutex_);
    windowHideAsks_.erase(pid);
    if (asks == 1) {
        hidesWindowAtAsk_.erase(pid);
    } else {
        hidesWindowAtAsk_.insert_or_assign(pid, std::max(asks, 0));
    }
}

Workspace::WindowHide SimulatedWorkspace::hideWindow(std::int32_t pid, const FrontTab& expected) {
    std::lock_guard lock(mutex_);
    auto& behind = windowsBehind_[pid];
    const auto front = frontTabs_.find(pid);
    const bool isFront = front != frontTabs_.end() && front->second == expected;
    const auto other = std::find(behind.begin(), behind.end(), expected);
    if (!isFront && other == behind.end()) return WindowHide::changed;
    if (refusesHide_.contains(pid)) return WindowHide::refused;
    if (const auto late = hidesWindowAtAsk_.find(pid); late != hidesWindowAtAsk_.end()) {
        const int asked = ++windowHideAsks_[pid];
        if (late->second == 0 || asked < late->second) return WindowHide::asked;
        windowHideAsks_.erase(pid);
    }
    hiddenWindows_.emplace_back(pid, expected);
    if (!isFront) {
        behind.erase(other);
        return WindowHide::asked;
    }
    // The next window comes to the front; without one the application has no window shown.
    if (!behind.empty()) {
        front->second = behind.front();
        behind.erase(behind.begin());
        return WindowHide::asked;
    }
    frontTabs_.erase(front);
    for (auto& a : apps_) {
        if (a.pid == pid) a.hidden = true;
    }
    if (frontmost_ == pid) frontmost_.reset();
    return WindowHide::asked;
}

std::optional<bool> SimulatedWorkspace::windowHidden(std::int32_t pid, std::uint32_t window) const {
    std::lock_guard lock(mutex_);
    for (const auto& [owner, hidden] : hiddenWindows_) {
        if (owner == pid && hidden.window == window) return true;
    }
    if (const auto front = frontTabs_.find(pid);
        front != frontTabs_.end() && front->second.window == window) {
        return false;
    }
    if (const auto behind = windowsBehind_.find(pid); behind != windowsBehind_.end()) {
        for (const auto& w : behind->second) {
            if (w.window == window) return false;
        }
    }
    return std::nullopt;
}

}  // namespace lumivex
