#pragma once

#include <map>
#include <mutex>
#include <set>

#include "lumivex/platform/ports/Workspace.h"

namespace lumivex {

// A scripted desktop of running applications for tests and the simulator. Every query reads the
// script as it stands; the test changes it between steps. Safe to use from several threads.
class SimulatedWorkspace final : public Workspace {
  public:
    explicit SimulatedWorkspace(std::int32_t ownPID = 1000) : ownPID_(ownPID) {}

    // Adds or replaces (by process id) an application, keeping the order of first addition.
    void addApplication(RunningApplication app);
    void removeApplication(std::int32_t pid);
    void setTerminated(std::int32_t pid, bool terminated = true);
    // The frontmost application by process id (shown again when hidden, with the windows hidden
    // one by one, the last of them in front); none for no frontmost application. A hide of the
    // frontmost application leaves none in front.
    void setFrontmost(std::optional<std::int32_t> pid);
    void setApplicationLocation(std::string bundleIdentifier, std::optional<std::string> location);
    void setBundleInfoValue(std::string bundleLocation, std::string key, std::optional<Json> value);
    // Whether hide requests of this process are refused.
    void setRefusesHide(std::int32_t pid, bool refuses);
    // A window manager slow to hide one window of this process: a window hide (hideWindow) is
    // carried out only at the `asks`-th request for it, the requests before answered as asked
    // with the window left showing; 0: never carried out; 1 (as at start): at once.
    void setHidesWindowAtAsk(std::int32_t pid, int asks);
    void setOpenAddressResult(bool accepted);
    // Browsers' front windows for Leave's close-tab key; none: the process has no window.
    void setFrontTab(std::int32_t pid, std::optional<FrontTab> tab);
    // The titles of the tabs behind the process's front tab, the next one first: the close-tab
    // key brings the next one to the front, and closes the window with its last tab.
    void setTabsBehind(std::int32_t pid, std::vector<std::string> titles);
    // The process's windows behind its front one, the next one first: a second browser window.
    // Hiding the front window brings the next one to the front; hiding the last one hides the
    // application.
    void setWindowsBehind(std::int32_t pid, std::vector<FrontTab> windows);
    // The windows hidden one by one (hideWindow), in order.
    std::vector<std::uint32_t> hiddenWindows() const;
    void setClosesTabsByKey(bool closes);
    // The window holding the keyboard focus; until set, the front tab's window of whichever
    // browser is asked about holds it. 0: another program's window.
    void setKeyboardFocus(std::uint32_t window);
    // Whether another program holds the keyboard (an open menu, a password prompt).
    void setKeyboardGrabbed(bool grabbed);
    // The windows the close-tab key went to, in order.
    std::vector<std::uint32_t> closeTabKeysSent() const;
    // Told of every close-tab key sent (process, window), on the thread that sent it, so that a
    // scripted browser can close its tab as a real one would.
    void setCloseTabKeyObserver(
        std::function<void(std::int32_t pid, std::uint32_t window)> observer);
    // The title of the process's focused window (none: no title).
    void setFocusedWindowTitle(std::int32_t pid, std::optional<std::string> title);

    std::vector<std::string> openedAddresses() const;
    std::vector<std::pair<std::string, bool>> openedApplications() const;  // location, activates
    std::size_t runningApplicationQueries() const;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<std::int32_t> frontmostProcessID() const override;
    std::optional<RunningApplication> runningApplication(std::int32_t pid) const override;
    // Reads the listed application in place, under the script's lock.
    bool readRunningApplication(std::int32_t pid,
                                FunctionRef<void(const RunningApplication&)> read) const override;
    std::int32_t ownProcessID() const override { return ownPID_; }
    std::optional<std::string> applicationLocation(
        std::string_view bundleIdentifier) const override;
    std::optional<Json> bundleInfoValue(std::string_view bundleLocation,
                                        std::string_view key) const override;
    bool openAddress(std::string_view address) override;
    void openApplication(std::string_view location, bool activates,
                         std::function<void(bool)> completion) override;
    bool hide(std::int32_t pid) override;
    // Hidden when the window is the process's front one or one behind it and shows
    // `expected.title`; refused as the process's hide is (setRefusesHide).
    WindowHide hideWindow(std::int32_t pid, const FrontTab& expected) override;
    std::optional<bool> windowHidden(std::int32_t pid, std::uint32_t window) const override;
    std::optional<std::string> focusedWindowTitle(std::int32_t pid) const override;
    bool closesTabsByKey() const override;
    std::optional<FrontTab> frontTab(std::int32_t pid) const override;
    // Answers at once from the script: the focus does not move while a call waits.
    CloseTabKey awaitKeyboardFocus(std::int32_t pid, std::uint32_t window, double seconds) override;
    // Sent when the process's front tab is still `expected`, its window holds the focus and the
    // keyboard is not grabbed; the front tab then closes as a browser closes it.
    CloseTabKey sendCloseTabKey(std::int32_t pid, const FrontTab& expected) override;

  private:
    bool focusedLocked(std::uint32_t window) const;

    std::map<std::int32_t, FrontTab> frontTabs_;
    std::map<std::int32_t, std::vector<std::string>> tabsBehind_;
    std::map<std::int32_t, std::vector<FrontTab>> windowsBehind_;
    std::vector<std::pair<std::int32_t, FrontTab>> hiddenWindows_;
    std::optional<std::uint32_t> focus_;
    bool grabbed_ = false;
    bool closesTabsByKey_ = false;
    std::vector<std::uint32_t> keysSent_;
    std::function<void(std::int32_t, std::uint32_t)> keyObserver_;
    std::map<std::int32_t, std::string> titles_;
    const std::int32_t ownPID_;
    mutable std::mutex mutex_;
    std::vector<RunningApplication> apps_;
    std::optional<std::int32_t> frontmost_;
    std::map<std::string, std::optional<std::string>, std::less<>> locations_;
    std::map<std::pair<std::string, std::string>, Json> infoValues_;
    std::set<std::int32_t> refusesHide_;
    std::map<std::int32_t, int> hidesWindowAtAsk_;
    std::map<std::int32_t, int> windowHideAsks_;
    bool openAddressResult_ = true;
    std::vector<std::string> openedAddresses_;
    std::vector<std::pair<std::string, bool>> openedApplications_;
    mutable std::size_t runningQueries_ = 0;
};

}  // namespace lumivex
