#include "lumivex/desktop/linux/X11Workspace.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "lumivex/desktop/linux/ExecutableSearch.h"
#include "lumivex/desktop/linux/X11Properties.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr std::size_t kMaxAddressBytes = 8192;

// An executable named `name` in PATH; none when there is none.
std::optional<std::string> findInPath(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        if (name[0] == '/' && ::access(std::string(name).c_str(), X_OK) == 0) {
            return std::string(name);
        }
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    return desktop::executableInPath(path && *path ? path : "/usr/local/bin:/usr/bin:/bin", name);
}

std::string processName(std::int32_t pid) {
    std::string name;
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r")) {
        char buffer[64] = {};
        if (std::fgets(buffer, sizeof buffer, f)) name = buffer;
        std::fclose(f);
    }
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return text::sanitizeUtf8(name);
}

const char* const kLostMessage =
    "The X display went away: Lumivex cannot observe the desktop; it starts again by itself "
    "once the display is back.";

}  // namespace

struct X11Workspace::AtomsHolder {
    x11::Atoms atoms;
};

// Watches the root window's active window and client list on a connection of its own, on a
// thread of its own, and posts what changed to the main loop.
class X11Workspace::Watcher {
  public:
    // Reads where things stand before returning, so every change after `open` is reported.
    Watcher(X11Workspace& owner, std::unique_ptr<x11::Connection> connection)
        : owner_(owner),
          connection_(std::move(connection)),
          display_(connection_->display()),
          root_(DefaultRootWindow(display_)),
          wake_(::eventfd(0, EFD_CLOEXEC)) {
        {
            std::lock_guard lock(connection_->mutex());
            atoms_ = x11::Atoms::intern(display_);
            XSelectInput(display_, root_, PropertyChangeMask);
            readClients(false);
            readActive(false);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~Watcher() {
        stopping_ = true;
        const std::uint64_t one = 1;
        if (wake_ >= 0) static_cast<void>(::write(wake_, &one, sizeof one));
        if (thread_.joinable()) thread_.join();
        if (wake_ >= 0) ::close(wake_);
    }

  private:
    void readClients(bool report) {
        const auto clients = x11::windowsProperty(display_, root_, atoms_.netClientList)
                                 .value_or(std::vector<Window>{});
        std::map<Window, std::int32_t> now;
        for (Window w : clients) {
            // A window whose process has ended may carry a new client's window under its id.
            if (auto it = windowPIDs_.find(w);
                it != windowPIDs_.end() && x11::processExists(it->second)) {
                now.emplace(w, it->second);
            } else if (auto identity = owner_.identify(display_, atoms_, w)) {
                now.emplace(w, identity->pid);
                bundles_.emplace(identity->pid, identity->bundleIdentifier);
            }
        }
        std::set<std::int32_t> alive;
        for (const auto& [w, pid] : now) alive.insert(pid);
        for (auto it = bundles_.begin(); it != bundles_.end();) {
            if (alive.contains(it->first)) {
                ++it;
                continue;
            }
            // The process's last window went away: the application ended.
            if (report) {
                owner_.post(
                    [&o = owner_, bundle = it->second] { o.applicationTerminated.emit(bundle); });
            }
            it = bundles_.erase(it);
        }
        windowPIDs_ = std::move(now);
        connection_->clearErrors();
    }

    void readActive(bool report) {
        const auto active = x11::windowsProperty(display_, root_, atoms_.netActiveWindow);
        // Between two windows, and after one is iconified, the active window is briefly 0.
        if (!active || active->empty()) return;
        const auto pid = x11::windowPID(display_, atoms_, active->front());
        connection_->clearErrors();
        if (!pid || *pid == lastActive_) return;
        lastActive_ = *pid;
        if (report) owner_.post([&o = owner_, p = *pid] { o.applicationActivated.emit(p); });
    }

    // Handles what has arrived; false once the connection is lost.
    bool serve() {
        std::lock_guard lock(connection_->mutex());
        // Events that came in while answers were read wait in Xlib's queue, where poll() cannot
        // see them: serve until the queue is empty.
        do {
            bool clientsChanged = false;
            bool activeChanged = false;
            while (!connection_->lost() && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != PropertyNotify) continue;
                const Atom atom = event.xproperty.atom;
                clientsChanged = clientsChanged || atom == atoms_.netClientList;
                activeChanged = activeChanged || atom == atoms_.netActiveWindow;
            }
            if (connection_->lost()) return false;
            if (clientsChanged) readClients(true);
            if (activeChanged) readActive(true);
        } while (!connection_->lost() && XQLength(display_) > 0);
        return !connection_->lost();
    }

    void run() {
        while (!stopping_) {
            if (!serve()) break;
            pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (stopping_) return;
            if (fds[0].revents & (POLLHUP | POLLERR)) {
                connection_->noteLost();
                break;
            }
        }
        if (!stopping_ && connection_->lost()) owner_.post([&o = owner_] { o.lose(); });
    }

    X11Workspace& owner_;
    std::unique_ptr<x11::Connection> connection_;
    Display* display_;
    Window root_;
    x11::Atoms atoms_;
    int wake_;
    std::map<Window, std::int32_t> windowPIDs_;
    std::map<std::int32_t, std::optional<std::string>> bundles_;
    std::int32_t lastActive_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

std::unique_ptr<X11Workspace> X11Workspace::open(MainLoop& loop, ProcessLauncher& launcher,
                                                 const Options& options, std::string* failure) {
    auto queries = x11::Connection::open(options.displayName, failure);
    if (!queries) return nullptr;
    auto events = x11::Connection::open(options.displayName, failure);
    if (!events) return nullptr;
    auto folders =
        options.dataFolders.empty() ? x11::DesktopEntryIndex::dataFolders() : options.dataFolders;
    auto entries =
        std::make_shared<const x11::DesktopEntryIndex>(x11::DesktopEntryIndex::load(folders));
    std::unique_ptr<X11Workspace> workspace(
        new X11Workspace(loop, launcher, std::move(queries), std::move(entries)));
    workspace->watcher_ = std::make_unique<Watcher>(*workspace, std::move(events));
    return workspace;
}

X11Workspace::X11Workspace(MainLoop& loop, ProcessLauncher& launcher,
                           std::unique_ptr<x11::Connection> queries,
                           std::shared_ptr<const x11::DesktopEntryIndex> entries)
    : loop_(loop),
      launcher_(launcher),
      queries_(std::move(queries)),
      entries_(std::move(entries)),
      atoms_(std::make_unique<AtomsHolder>()) {
    std::lock_guard lock(queries_->mutex());
    atoms_->atoms = x11::Atoms::intern(queries_->display());
}

X11Workspace::~X11Workspace() {
    watcher_.reset();  // joins the thread before anything it reads goes away
}

void X11Workspace::post(std::function<void()> task) {
    loop_.post(lifetime_.guard(std::move(task)));
}

void X11Workspace::lose() {
    if (lostReported_.exchange(true)) return;
    connectionLost.emit(std::string(kLostMessage));
}

bool X11Workspace::connected() const {
    return !queries_->lost() && !lostReported_.load();
}

std::optional<X11Workspace::Identity> X11Workspace::identify(Display* d, const x11::Atoms& atoms,
                                                             unsigned long window) const {
    const auto pid = x11::windowPID(d, atoms, window);
    if (!pid) return std::nullopt;
    Identity identity;
    identity.pid = *pid;
    const auto wmClass = x11::windowClass(d, window).value_or(x11::WindowClass{});
    const auto process = x11::processIdentity(*pid, wmClass.instance, wmClass.className);
    if (const auto* entry = entries_->match(process)) {
        identity.bundleIdentifier = entry->id;
        identity.location = entry->path;
        if (!entry->name.empty()) identity.name = entry->name;
    }
    if (!identity.name) {
        if (!wmClass.className.empty()) {
            identity.name = wmClass.className;
        } else if (auto comm = processName(*pid); !comm.empty()) {
            identity.name = comm;
        }
    }
    return identity;
}

const X11Workspace::Identity* X11Workspace::identityLocked(unsigned long window) const {
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    const auto pid = x11::windowPID(d, atoms, window);
    if (!pid) return nullptr;
    if (auto it = identities_.find(window); it != identities_.end() && it->second.pid == *pid) {
        return &it->second;
    }
    auto identity = identify(d, atoms, window);
    if (!identity) return nullptr;
    return &(identities_[window] = std::move(*identity));
}

void X11Workspace::forgetWindowsLocked(const std::vector<unsigned long>& clients) const {
    const std::set<Window> present(clients.begin(), clients.end());
    std::erase_if(identities_, [&](const auto& e) { return !present.contains(e.first); });
}

RunningApplication X11Workspace::application(const Identity& identity, bool hidden) const {
    RunningApplication app;
    app.pid = identity.pid;
    app.bundleIdentifier = identity.bundleIdentifier;
    app.localizedName = identity.name;
    app.bundleLocation = identity.location;
    app.hidden = hidden;
    return app;
}

std::vector<unsigned long> X11Workspace::clientsLocked() const {
    Display* d = queries_->display();
    return x11::windowsProperty(d, DefaultRootWindow(d), atoms_->atoms.netClientList)
        .value_or(std::vector<Window>{});
}

unsigned long X11Workspace::activeWindowLocked() const {
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    const auto active = x11::windowsProperty(d, DefaultRootWindow(d), atoms.netActiveWindow);
    const Window window = active && !active->empty() ? active->front() : 0;
    const auto now = std::chrono::steady_clock::now();
    if (window != 0) {
        lastActive_ = window;
        lastActiveSeen_ = now;
        return window;
    }
    // Between two windows, and after one is iconified, the active window is briefly 0: the
    // last one still counts for a moment while it is shown.
    if (lastActive_ == 0 || now - lastActiveSeen_ > kActiveGap ||
        !x11::windowShown(d, atoms, lastActive_)) {
        queries_->clearErrors();
        return 0;
    }
    return lastActive_;
}

std::optional<X11Workspace::Identity> X11Workspace::frontmostIdentity() const {
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return std::nullopt;
    const Window window = activeWindowLocked();
    if (window == 0) return std::nullopt;
    std::optional<Identity> identity;
    if (const auto* known = identityLocked(window)) identity = *known;
    queries_->clearErrors();
    return identity;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const {
    const auto identity = frontmostIdentity();
    if (!identity) return std::nullopt;
    return application(*identity, false);
}

std::optional<std::int32_t> X11Workspace::frontmostProcessID() const {
    const auto identity = frontmostIdentity();
    if (!identity) return std::nullopt;
    return identity->pid;
}

std::optional<X11Workspace::ActiveWindow> X11Workspace::activeWindow() const {
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return std::nullopt;
    const Window window = activeWindowLocked();
    if (window == 0) return std::nullopt;
    Display* d = queries_->display();
    const auto pid = x11::windowPID(d, atoms_->atoms, window);
    if (!pid) {
        queries_->clearErrors();
        return std::nullopt;
    }
    ActiveWindow a;
    a.window = static_cast<std::uint32_t>(window);
    a.pid = *pid;
    if (auto c = x11::windowClass(d, window)) {
        a.instance = std::move(c->instance);
        a.className = std::move(c->className);
    }
    a.title = x11::windowTitle(d, atoms_->atoms, window);
    queries_->clearErrors();
    return a;
}

std::optional<std::string> X11Workspace::focusedWindowTitle(std::int32_t pid) const {
    auto active = activeWindow();
    if (!active || active->pid != pid || !active->title || active->title->empty()) {
        return std::nullopt;
    }
    return std::move(active->title);
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return {};
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    const auto clients = clientsLocked();
    std::vector<RunningApplication> apps;
    std::map<std::int32_t, std::size_t> index;
    for (Window w : clients) {
        const auto* identity = identityLocked(w);
        if (!identity) continue;
        const bool shown = x11::windowShown(d, atoms, w);
        if (auto it = index.find(identity->pid); it != index.end()) {
            apps[it->second].hidden = apps[it->second].hidden && !shown;
            continue;
        }
        index.emplace(identity->pid, apps.size());
        apps.push_back(application(*identity, !shown));
    }
    forgetWindowsLocked(clients);
    queries_->clearErrors();
    return apps;
}

bool X11Workspace::readRunningApplication(std::int32_t pid,
                                          FunctionRef<void(const RunningApplication&)> read) const {
    std::optional<RunningApplication> app;
    {
        std::lock_guard lock(queries_->mutex());
        if (queries_->lost()) return false;
        Display* d = queries_->display();
        const auto& atoms = atoms_->atoms;
        const auto clients = clientsLocked();
        // As runningApplications lists it, made of the process's own windows alone.
        for (Window w : clients) {
            const auto* identity = identityLocked(w);
            if (!identity || identity->pid != pid) continue;
            const bool shown = x11::windowShown(d, atoms, w);
            if (app) {
                app->hidden = app->hidden && !shown;
            } else {
                app = application(*identity, !shown);
            }
        }
        forgetWindowsLocked(clients);
        queries_->clearErrors();
    }
    if (!app) return false;
    read(*app);
    return true;
}

std::int32_t X11Workspace::ownProcessID() const {
    return static_cast<std::int32_t>(::getpid());
}

std::optional<std::string> X11Workspace::applicationLocation(
    std::string_view bundleIdentifier) const {
    if (const auto* entry = entries_->byId(bundleIdentifier)) return entry->path;
    return std::nullopt;
}

std::optional<Json> X11Workspace::bundleInfoValue(std::string_view bundleLocation,
                                                  std::string_view key) const {
    if (key != "LSApplicationCategoryType") return std::nullopt;
    // The entries read at start answer without a read of the disk (this is asked every tick).
    if (const auto* known = entries_->byPath(bundleLocation)) {
        if (auto category = x11::declaredCategory(known->categories)) return Json(*category);
        return std::nullopt;
    }
    const auto entry = x11::readDesktopFile(std::string(bundleLocation));
    if (!entry) return std::nullopt;
    if (auto category = x11::declaredCategory(entry->categories)) return Json(*category);
    return std::nullopt;
}

bool X11Workspace::isOpenableAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddressBytes || !text::isValidUtf8(address)) {
        return false;
    }
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    // A scheme: a letter, then letters, digits, "+", "-" or "." up to the colon.
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool X11Workspace::openAddress(std::string_view address) {
    if (!isOpenableAddress(address)) return false;
    const auto opener = findInPath("xdg-open");
    if (!opener) return false;
    // The address is one argument of its own, never read by a shell.
    auto child = launcher_.launch(
        LaunchRequest{*opener, {std::string(address)}, currentEnvironment()}, nullptr);
    return child.ok();
}

void X11Workspace::openApplication(std::string_view location, bool activates,
                                   std::function<void(bool started)> completion) {
    // An X11 window manager decides on focus itself: a started application is not kept back.
    static_cast<void>(activates);
    std::optional<std::vector<std::string>> command;
    if (text::endsWith(location, ".desktop")) {
        if (auto entry = x11::readDesktopFile(std::string(location))) {
            command = x11::splitExec(entry->exec);
        }
    } else if (!location.empty()) {
        command = std::vector<std::string>{std::string(location)};
    }
    bool started = false;
    if (command && !command->empty()) {
        if (auto program = findInPath(command->front())) {
            LaunchRequest request{*program,
                                  std::vector<std::string>(command->begin() + 1, command->end()),
                                  currentEnvironment()};
            started = launcher_.launch(request, nullptr).ok();
        }
    }
    if (completion)
        loop_.post([completion = std::move(completion), started] { completion(started); });
}

bool X11Workspace::closesTabsByKey() const {
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return false;
    if (!xtest_) {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        xtest_ = XTestQueryExtension(queries_->display(), &event, &error, &major, &minor) != 0;
    }
    return *xtest_;
}

std::optional<Workspace::FrontTab> X11Workspace::frontTab(std::int32_t pid) const {
    if (pid <= 0) return std::nullopt;
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return std::nullopt;
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    const auto stacking = x11::windowsProperty(d, DefaultRootWindow(d), atoms.netClientListStacking)
                              .value_or(std::vector<Window>{});
    std::optional<FrontTab> front;
    // Bottom to top: the last of the process's shown windows is its front one.
    for (auto it = stacking.rbegin(); it != stacking.rend() && !front; ++it) {
        if (x11::windowPID(d, atoms, *it) != pid || !x11::windowShown(d, atoms, *it)) continue;
        front = FrontTab{static_cast<std::uint32_t>(*it),
                         x11::windowTitle(d, atoms, *it).value_or(std::string())};
    }
    queries_->clearErrors();
    return front;
}

namespace {

// Whether the X input focus is on `window` or on a window inside it (a toolkit may focus a child
// of its top-level window). PointerRoot and None count as elsewhere.
bool focusInside(Display* d, Window window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    const Window root = DefaultRootWindow(d);
    // A few levels are enough: toolkits nest their focus window one or two deep.
    for (int depth = 0; depth < 16 && focus > PointerRoot && focus != root; ++depth) {
        if (focus == window) return true;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, focus, &rootReturn, &parent, &children, &count)) return false;
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

// Whether a client other than this one holds an active keyboard grab: a grab of our own is
// refused with AlreadyGrabbed then. A grab we get is let go at once.
bool keyboardGrabbedElsewhere(Display* d) {
    const int result =
        XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabKeyboard(d, CurrentTime);
        return false;
    }
    // AlreadyGrabbed, or frozen by another client's synchronous grab: either way not ours.
    return true;
}

// Whether a modifier key is down: the person's Shift held with our Ctrl+W makes Ctrl+Shift+W,
// which closes a browser's whole window. Locks (Caps Lock, Num Lock) are states, not keys held.
bool modifierHeld(Display* d) {
    char keys[32] = {};
    XQueryKeymap(d, keys);
    for (const KeySym sym : {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R,
                             XK_Meta_L, XK_Meta_R, XK_Super_L, XK_Super_R, XK_Hyper_L, XK_Hyper_R,
                             XK_ISO_Level3_Shift, XK_Mode_switch}) {
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (code != 0 && (keys[code / 8] >> (code % 8)) & 1) return true;
    }
    return false;
}

// Holds the server for the lifetime of the object: no other client's request (a focus change,
// a grab, a new window) is carried out in between.
class ServerGrab {
  public:
    explicit ServerGrab(Display* d) : d_(d) { XGrabServer(d_); }
    ~ServerGrab() {
        XUngrabServer(d_);
        XSync(d_, False);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

  private:
    Display* d_;
};

}  // namespace

Workspace::CloseTabKey X11Workspace::awaitKeyboardFocus(std::int32_t pid, std::uint32_t window,
                                                        double seconds) {
    if (pid <= 0 || window == 0) return CloseTabKey::changed;
    if (!closesTabsByKey()) return CloseTabKey::unavailable;
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(static_cast<long long>(std::clamp(seconds, 0.0, 10.0) * 1000));
    for (;;) {
        {
            std::lock_guard lock(queries_->mutex());
            if (queries_->lost()) return CloseTabKey::unavailable;
            Display* d = queries_->display();
            const bool present = x11::windowFrame(d, window).has_value() &&
                                 x11::windowPID(d, atoms_->atoms, window) == pid;
            const bool focused = present && focusInside(d, window);
            queries_->clearErrors();
            if (!present) return CloseTabKey::changed;
            if (focused) return CloseTabKey::sent;
        }
        if (std::chrono::steady_clock::now() >= deadline) return CloseTabKey::notFocused;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Workspace::CloseTabKey X11Workspace::sendCloseTabKey(std::int32_t pid, const FrontTab& expected) {
    if (pid <= 0 || expected.window == 0) return CloseTabKey::changed;
    if (!closesTabsByKey()) return CloseTabKey::unavailable;
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return CloseTabKey::unavailable;
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode w = XKeysymToKeycode(d, XK_w);
    if (control == 0 || w == 0) return CloseTabKey::unavailable;
    CloseTabKey result = CloseTabKey::sent;
    {
        // The last check and the key in one step: while the server is ours no other client can
        // move the focus, grab the keyboard or retitle the window. XTest input from the client
        // holding the grab is still processed and delivered to the focus holder at once
        // (measured on Xvfb: every key reached the window before the grab ended).
        ServerGrab grab(d);
        const Window window = expected.window;
        const bool same =
            x11::windowFrame(d, window).has_value() && x11::windowPID(d, atoms, window) == pid &&
            x11::windowTitle(d, atoms, window).value_or(std::string()) == expected.title;
        if (!same) {
            result = CloseTabKey::changed;
        } else if (!focusInside(d, window)) {
            result = CloseTabKey::notFocused;
        } else if (keyboardGrabbedElsewhere(d)) {
            result = CloseTabKey::grabbed;
        } else if (modifierHeld(d)) {
            result = CloseTabKey::keysHeld;
        } else {
            queries_->clearErrors();
            XTestFakeKeyEvent(d, control, True, CurrentTime);
            XTestFakeKeyEvent(d, w, True, CurrentTime);
            XTestFakeKeyEvent(d, w, False, CurrentTime);
            XTestFakeKeyEvent(d, control, False, CurrentTime);
            XSync(d, False);
            if (queries_->hadError()) result = CloseTabKey::unavailable;
        }
    }
    queries_->clearErrors();
    return result;
}

Workspace::WindowHide X11Workspace::hideWindow(std::int32_t pid, const FrontTab& expected) {
    if (pid <= 0 || expected.window == 0) return WindowHide::changed;
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return WindowHide::unavailable;
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    WindowHide result = WindowHide::asked;
    {
        // The last check and the request in one step: no other client can retitle, replace or
        // hand over the window in between.
        ServerGrab grab(d);
        const Window window = expected.window;
        const auto clients = clientsLocked();
        const bool same =
            std::find(clients.begin(), clients.end(), window) != clients.end() &&
            x11::windowPID(d, atoms, window) == pid &&
            x11::windowTitle(d, atoms, window).value_or(std::string()) == expected.title;
        if (!same) {
            result = WindowHide::changed;
        } else if (!XIconifyWindow(d, window, DefaultScreen(d))) {
            result = WindowHide::refused;
        }
    }
    queries_->clearErrors();
    return result;
}

std::optional<bool> X11Workspace::windowHidden(std::int32_t pid, std::uint32_t window) const {
    if (pid <= 0 || window == 0) return std::nullopt;
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return std::nullopt;
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    std::optional<bool> hidden;
    const auto clients = clientsLocked();
    if (std::find(clients.begin(), clients.end(), Window{window}) != clients.end() &&
        x11::windowPID(d, atoms, window) == pid) {
        hidden = !x11::windowShown(d, atoms, window);
    }
    queries_->clearErrors();
    return hidden;
}

bool X11Workspace::hide(std::int32_t pid) {
    if (pid <= 0) return false;
    std::lock_guard lock(queries_->mutex());
    if (queries_->lost()) return false;
    Display* d = queries_->display();
    const auto& atoms = atoms_->atoms;
    const auto clients = clientsLocked();
    bool hidden = false;
    for (Window w : clients) {
        if (x11::windowPID(d, atoms, w) != pid) continue;
        if (XIconifyWindow(d, w, DefaultScreen(d))) hidden = true;
    }
    XFlush(d);
    queries_->clearErrors();
    return hidden;
}

}  // namespace lumivex
