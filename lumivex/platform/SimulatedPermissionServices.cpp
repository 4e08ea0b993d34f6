#include "lumivex/platform/SimulatedPermissionServices.h"

#include <algorithm>
#include <cmath>

namespace lumivex {

SimulatedPermissionServices::~SimulatedPermissionServices() {
    releaseAutomationAnswers();
}

void SimulatedPermissionServices::setApp(const std::string& bundleIdentifier, App app) {
    std::lock_guard lock(mutex_);
    apps_.insert_or_assign(bundleIdentifier, std::move(app));
    launches_.erase(bundleIdentifier);
}

SimulatedPermissionServices::App SimulatedPermissionServices::app(
    const std::string& bundleIdentifier) const {
    std::lock_guard lock(mutex_);
    const auto it = apps_.find(bundleIdentifier);
    if (it == apps_.end()) {
        App missing;
        missing.installed = false;
        return missing;
    }
    return it->second;
}

void SimulatedPermissionServices::setScreenCaptureAllowed(bool allowed) {
    std::lock_guard lock(mutex_);
    screenCaptureAllowed_ = allowed;
}

void SimulatedPermissionServices::setScreenRequestGrants(bool grants) {
    std::lock_guard lock(mutex_);
    screenRequestGrants_ = grants;
}

void SimulatedPermissionServices::setOpenAddressSucceeds(bool succeeds) {
    std::lock_guard lock(mutex_);
    openAddressSucceeds_ = succeeds;
}

void SimulatedPermissionServices::holdAutomationAnswers() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void SimulatedPermissionServices::releaseAutomationAnswers() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    changed_.notify_all();
}

void SimulatedPermissionServices::waitForHeldCalls(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return held_ >= count; });
}

std::vector<std::string> SimulatedPermissionServices::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t SimulatedPermissionServices::callCount(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), line));
}

void SimulatedPermissionServices::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

SimulatedPermissionServices::App* SimulatedPermissionServices::find(
    std::string_view bundleIdentifier) {
    const auto it = apps_.find(bundleIdentifier);
    return it == apps_.end() || !it->second.installed ? nullptr : &it->second;
}

void SimulatedPermissionServices::record(std::string line) {
    calls_.push_back(std::move(line));
}

bool SimulatedPermissionServices::applicationInstalled(std::string_view bundleIdentifier) {
    std::lock_guard lock(mutex_);
    return find(bundleIdentifier) != nullptr;
}

bool SimulatedPermissionServices::applicationRunning(std::string_view bundleIdentifier) {
    std::lock_guard lock(mutex_);
    const App* a = find(bundleIdentifier);
    return a != nullptr && a->running;
}

bool SimulatedPermissionServices::finishedLaunchingLocked(std::string_view bundleIdentifier) {
    App* a = find(bundleIdentifier);
    if (a == nullptr || !a->running) return false;
    if (a->finishedLaunching) return true;
    const auto launch = launches_.find(bundleIdentifier);
    if (launch == launches_.end() || !a->finishesLaunchingAfter) return false;
    if (elapsed_ - launch->second.openedAt < *a->finishesLaunchingAfter) return false;
    a->finishedLaunching = true;
    return true;
}

bool SimulatedPermissionServices::applicationFinishedLaunching(std::string_view bundleIdentifier) {
    std::lock_guard lock(mutex_);
    return finishedLaunchingLocked(bundleIdentifier);
}

bool SimulatedPermissionServices::openApplicationInBackground(std::string_view bundleIdentifier,
                                                              TimeInterval timeout) {
    std::lock_guard lock(mutex_);
    record("open " + std::string(bundleIdentifier) + " background");
    App* a = find(bundleIdentifier);
    if (a == nullptr) return false;
    if (!a->running) {
        a->running = true;
        a->finishedLaunching = false;
        launches_.insert_or_assign(std::string(bundleIdentifier), Launch{elapsed_});
    }
    const TimeInterval wait = std::max(0.0, timeout);
    if (a->openReportsAfter && *a->openReportsAfter <= wait) {
        elapsed_ += std::max(0.0, *a->openReportsAfter);
        return true;
    }
    elapsed_ += wait;
    return false;
}

TimeInterval SimulatedPermissionServices::elapsed() {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

void SimulatedPermissionServices::sleep(TimeInterval seconds) {
    std::lock_guard lock(mutex_);
    if (std::isfinite(seconds) && seconds > 0) elapsed_ += seconds;
}

std::optional<std::int32_t> SimulatedPermissionServices::automationStatus(
    std::string_view bundleIdentifier, bool askUser) {
    std::unique_lock lock(mutex_);
    record("status " + std::string(bundleIdentifier) + (askUser ? " ask" : " quiet"));
    if (holding_) {
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !holding_; });
        --held_;
    }
    App* a = find(bundleIdentifier);
    if (a == nullptr) return AutomationStatus::processNotFound;
    if (!a->running) return AutomationStatus::processNotFound;
    if (askUser && a->answerWhenAsked && a->status &&
        *a->status == AutomationStatus::wouldRequireConsent) {
        record("prompt " + std::string(bundleIdentifier));
        a->status = *a->answerWhenAsked;
    }
    return a->status;
}

bool SimulatedPermissionServices::screenCapturePreflight() {
    std::lock_guard lock(mutex_);
    record("preflight");
    return screenCaptureAllowed_;
}

void SimulatedPermissionServices::requestScreenCaptureAccess() {
    std::lock_guard lock(mutex_);
    record("request screen capture");
    if (screenRequestGrants_) screenCaptureAllowed_ = true;
}

void SimulatedPermissionServices::primeShareableContent() {
    std::lock_guard lock(mutex_);
    record("shareable content");
}

bool SimulatedPermissionServices::openAddress(std::string_view address) {
    std::lock_guard lock(mutex_);
    record("open address " + std::string(address));
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    return openAddressSucceeds_;
}

}  // namespace lumivex
