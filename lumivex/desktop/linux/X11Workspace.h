#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lumivex/desktop/linux/DesktopEntries.h"
#include "lumivex/desktop/linux/X11Connection.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/ports/Workspace.h"

struct _XDisplay;

namespace lumivex {

namespace x11 {
struct Atoms;
}

// The workspace of an X11 session, read through the window manager's EWMH properties: the
// active window's process is the frontmost application, the managed windows grouped by process
// are the running ones, and each process is named by its .desktop entry (the desktop file id is
// its bundle identifier, the entry's file its bundle location). Queries may come from any
// thread. A thread of its own, on a second connection, watches the active window and the client
// list and emits the activation and termination signals on the main loop. Sleep, lock and
// session end come from elsewhere (the session's D-Bus services), not from here.
class X11Workspace final : public Workspace {
  public:
    struct Options {
        std::string displayName;  // DISPLAY when empty
        // The XDG data folders searched for .desktop entries; the environment's when empty.
        std::vector<std::string> dataFolders;
    };

    // Connects and starts watching; none with the reason in `failure` when the display cannot
    // be opened. `loop` and `launcher` must outlive the workspace.
    static std::unique_ptr<X11Workspace> open(MainLoop& loop, ProcessLauncher& launcher,
                                              const Options& options, std::string* failure);
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<std::int32_t> frontmostProcessID() const override;
    // The one application made, without listing the others.
    bool readRunningApplication(std::int32_t pid,
                                FunctionRef<void(const RunningApplication&)> read) const override;
    std::int32_t ownProcessID() const override;
    std::optional<std::string> applicationLocation(
        std::string_view bundleIdentifier) const override;
    std::optional<Json> bundleInfoValue(std::string_view bundleLocation,
                                        std::string_view key) const override;
    bool openAddress(std::string_view address) override;
    void openApplication(std::string_view location, bool activates,
                         std::function<void(bool started)> completion) override;
    bool hide(std::int32_t pid) override;
    // Ctrl+W through the XTest extension (present on every X server the tests and desktops
    // use); the front tab is the process's topmost window in the stacking order. The window
    // holds the focus when the X input focus is on it or inside it; the last check and the key
    // are made under a server grab, and another client's keyboard grab is told by a grab of
    // our own that the server refuses as already held.
    bool closesTabsByKey() const override;
    std::optional<FrontTab> frontTab(std::int32_t pid) const override;
    CloseTabKey awaitKeyboardFocus(std::int32_t pid, std::uint32_t window, double seconds) override;
    CloseTabKey sendCloseTabKey(std::int32_t pid, const FrontTab& expected) override;
    // The window is iconified (WM_CHANGE_STATE to the window manager) after its last check, both
    // under a server grab: it is among the window manager's clients, `pid`'s, and titled
    // `expected.title`.
    WindowHide hideWindow(std::int32_t pid, const FrontTab& expected) override;
    std::optional<bool> windowHidden(std::int32_t pid, std::uint32_t window) const override;
    // _NET_WM_NAME (else WM_NAME) of the active window when `pid` owns it.
    std::optional<std::string> focusedWindowTitle(std::int32_t pid) const override;

    // The window with the keyboard focus: what one sampling tick reads of it. The brief 0
    // between two windows counts as the last window while that one is still shown.
    struct ActiveWindow {
        std::uint32_t window = 0;
        std::int32_t pid = 0;
        std::string instance;   // WM_CLASS
        std::string className;  // WM_CLASS
        std::optional<std::string> title;
    };
    std::optional<ActiveWindow> activeWindow() const;

    // False once the X server has gone away; the queries then answer nothing.
    bool connected() const;
    // Emitted once on the main loop when the X server goes away, with a sentence saying so.
    Signal<std::string> connectionLost;

    // Whether an address may be handed to the desktop's opener: a scheme, no spaces or control
    // characters, not starting with "-". Exposed for tests.
    static bool isOpenableAddress(std::string_view address);

    // How long an active window of 0 still counts as the window before it.
    static constexpr std::chrono::milliseconds kActiveGap{1000};

  private:
    struct Identity {
        std::int32_t pid = 0;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> name;
        std::optional<std::string> location;
    };
    class Watcher;

    X11Workspace(MainLoop& loop, ProcessLauncher& launcher,
                 std::unique_ptr<x11::Connection> queries,
                 std::shared_ptr<const x11::DesktopEntryIndex> entries);
    // The process and entry a window belongs to; none when its process cannot be told.
    std::optional<Identity> identify(_XDisplay* display, const x11::Atoms& atoms,
                                     unsigned long window) const;
    // The same through the query connection, remembered per window (the answer stays valid
    // until the window is forgotten); the caller holds its lock.
    const Identity* identityLocked(unsigned long window) const;
    // The windows the window manager lists as clients, through the query connection; the caller
    // holds its lock.
    std::vector<unsigned long> clientsLocked() const;
    // Forgets the windows that are no longer among `clients`; the caller holds the lock.
    void forgetWindowsLocked(const std::vector<unsigned long>& clients) const;
    // The front window's identity, read under the lock.
    std::optional<Identity> frontmostIdentity() const;
    // Runs `task` on the main loop while the workspace lives.
    void post(std::function<void()> task);
    // The active window, or the last one while the active window is briefly 0 (up to
    // kActiveGap); 0 for none. A 0 that lasts means a window X11 does not see has the focus (a
    // Wayland application beside XWayland ones), or none has.
    // The caller holds the query connection's lock.
    unsigned long activeWindowLocked() const;
    RunningApplication application(const Identity& identity, bool hidden) const;
    void lose();

    MainLoop& loop_;
    ProcessLauncher& launcher_;
    std::unique_ptr<x11::Connection> queries_;
    std::shared_ptr<const x11::DesktopEntryIndex> entries_;
    struct AtomsHolder;
    std::unique_ptr<AtomsHolder> atoms_;
    // The identities of windows seen, by window; each checked against the window's pid again.
    mutable std::map<unsigned long, Identity> identities_;
    // Whether the server has XTest, once asked; under the query connection's lock.
    mutable std::optional<bool> xtest_;
    mutable unsigned long lastActive_ = 0;
    // When the active window was last seen other than 0.
    mutable std::chrono::steady_clock::time_point lastActiveSeen_;
    std::atomic<bool> lostReported_{false};
    std::unique_ptr<Watcher> watcher_;
    Lifetime lifetime_;
};

}  // namespace lumivex
