#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/loop/FunctionRef.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex {

// How an application takes part in the desktop: a regular app with windows and a dock icon, an
// accessory (menu-bar or agent app that may show windows), or a background-only process.
enum class ActivationPolicy { regular, accessory, prohibited };

// One running application as the workspace lists it.
struct RunningApplication {
    std::int32_t pid = 0;
    // The application's desktop entry id ("firefox-esr"); none for a window no entry matched.
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    // The path of that desktop entry's .desktop file; none without an entry.
    std::optional<std::string> bundleLocation;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool terminated = false;
    bool finishedLaunching = true;
    bool hidden = false;
    bool operator==(const RunningApplication&) const = default;
};

// The desktop's running applications and the workspace services around them. Queries may be made
// from any thread; the signals are emitted on the main loop.
class Workspace {
  public:
    virtual ~Workspace() = default;

    // The application whose window has the keyboard focus; none when there is none.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // Every running application, in the order the system gives.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The frontmost application's process id: frontmostApplication's, without its description
    // (the tick asks this several times).
    virtual std::optional<std::int32_t> frontmostProcessID() const {
        const auto app = frontmostApplication();
        if (!app) return std::nullopt;
        return app->pid;
    }
    // The running application with this process id as runningApplications lists it (a process is
    // listed once); none when it is not listed.
    virtual std::optional<RunningApplication> runningApplication(std::int32_t pid) const {
        for (auto& app : runningApplications()) {
            if (app.pid == pid) return std::move(app);
        }
        return std::nullopt;
    }
    // Reads the running application with this process id where the workspace holds it, without
    // a copy: `read` is called once with what runningApplication(pid) gives, and the answer is
    // true; false, and no call, when it is not listed. `read` must not call the workspace (it
    // may be called under the workspace's lock) nor keep a reference to the application.
    virtual bool readRunningApplication(std::int32_t pid,
                                        FunctionRef<void(const RunningApplication&)> read) const {
        const auto app = runningApplication(pid);
        if (!app) return false;
        read(*app);
        return true;
    }
    virtual std::int32_t ownProcessID() const = 0;

    // The .desktop file of the application with this desktop entry id; none when it has none.
    virtual std::optional<std::string> applicationLocation(
        std::string_view bundleIdentifier) const = 0;
    // A value the desktop entry at `bundleLocation` declares under this key (for example
    // "LSApplicationCategoryType", the category its Categories name); none when the entry
    // cannot be read or does not declare it.
    virtual std::optional<Json> bundleInfoValue(std::string_view bundleLocation,
                                                std::string_view key) const = 0;

    // Opens an address (a web page or a settings pane) with its default handler; false when the
    // address was refused.
    virtual bool openAddress(std::string_view address) = 0;
    // Starts the application at `location`, bringing it to the front only when `activates`. The
    // completion tells whether it started; it may come on any thread.
    virtual void openApplication(std::string_view location, bool activates,
                                 std::function<void(bool started)> completion) = 0;
    // Asks the application to hide; false when it refused or does not run.
    virtual bool hide(std::int32_t pid) = 0;
    // A browser's tab closed by the browser's own close-tab key (Ctrl+W), for browsers that take
    // no scripted commands. `frontTab` names the process's window above its others and that
    // window's title, so that Leave can tell later whether the page is still the one it left.
    struct FrontTab {
        std::uint32_t window = 0;
        std::string title;
        bool operator==(const FrontTab&) const = default;
    };
    enum class CloseTabKey {
        sent,         // the key went to the window
        notFocused,   // the window does not hold the keyboard focus
        changed,      // the window is gone, another process's, or shows another page
        grabbed,      // another program holds the keyboard (a menu, a password prompt)
        keysHeld,     // a modifier is held down: with it, Ctrl+W would be another shortcut
        unavailable,  // this desktop cannot send keys
    };
    // Whether `sendCloseTabKey` can work on this desktop.
    virtual bool closesTabsByKey() const { return false; }
    virtual std::optional<FrontTab> frontTab(std::int32_t pid) const {
        static_cast<void>(pid);
        return std::nullopt;
    }
    // Waits (up to `seconds`; call it off the main loop) for the window to hold the keyboard
    // focus by itself: nothing is asked of the window manager and nothing is raised. `sent` once
    // it holds it, `changed` when the window is gone or is not the process's, else `notFocused`.
    virtual CloseTabKey awaitKeyboardFocus(std::int32_t pid, std::uint32_t window, double seconds) {
        static_cast<void>(pid);
        static_cast<void>(window);
        static_cast<void>(seconds);
        return CloseTabKey::unavailable;
    }
    // Sends the close-tab key to `expected.window` in one step with its last check: the window
    // still holds the keyboard focus, is still the process's and still shows `expected.title`,
    // no other program holds the keyboard and no modifier (Shift, Alt, …) is held down. Never
    // waits, asks for the focus or raises.
    virtual CloseTabKey sendCloseTabKey(std::int32_t pid, const FrontTab& expected) {
        static_cast<void>(pid);
        static_cast<void>(expected);
        return CloseTabKey::unavailable;
    }

    // Hiding one window of a process: the browser window that showed a guarded page, while the
    // browser's other windows stay.
    enum class WindowHide {
        asked,        // the window system was asked to hide (minimise) the window
        changed,      // the window is gone, another process's, or shows another page
        refused,      // the window system refused the request
        unavailable,  // this desktop cannot hide one window
    };
    // Asks for `expected.window` to be hidden, in one step with its last check: the window is
    // still one of the process's top-level windows and still shows `expected.title`. Never
    // waits; whether the window did go is `windowHidden`'s.
    virtual WindowHide hideWindow(std::int32_t pid, const FrontTab& expected) {
        static_cast<void>(pid);
        static_cast<void>(expected);
        return WindowHide::unavailable;
    }
    // Whether the process's window is off the screen now (minimised, or not shown); none when
    // the window is gone or is not the process's.
    virtual std::optional<bool> windowHidden(std::int32_t pid, std::uint32_t window) const {
        static_cast<void>(pid);
        static_cast<void>(window);
        return std::nullopt;
    }

    // The title the window system shows for the focused window when it belongs to the process
    // `pid`; none when another process has the focus or the window has no title.
    virtual std::optional<std::string> focusedWindowTitle(std::int32_t pid) const {
        static_cast<void>(pid);
        return std::nullopt;
    }

    // Desktop events, emitted on the main loop.
    Signal<std::int32_t> applicationActivated;                 // process id
    Signal<std::optional<std::string>> applicationTerminated;  // bundle identifier
    Signal<> screensDidSleep;
    Signal<> screensDidWake;
    Signal<> screenLocked;
    Signal<> screenUnlocked;
    Signal<> sessionWillEnd;
};

}  // namespace lumivex
