#include "TrayHost.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <mutex>
#include <set>

namespace lumivex::testing::walk {

namespace {

constexpr int kIconSize = 24;
constexpr long kRequestDock = 0;     // _NET_SYSTEM_TRAY_OPCODE
constexpr long kEmbeddedNotify = 0;  // XEMBED

// An icon can be gone by the time its dock request is read (the app makes a new one when a tray
// comes): as a panel's tray does, the host lets such errors pass, where Xlib's own handler would
// end the test. Errors of every other connection go to the handler there was.
std::mutex hostsMutex;
std::set<Display*> hosts;
std::set<Display*> erred;  // hosts that met an error since they last asked
XErrorHandler previousHandler = nullptr;

int forgiveHosts(Display* d, XErrorEvent* error) {
    {
        const std::lock_guard lock(hostsMutex);
        if (hosts.count(d) != 0) {
            erred.insert(d);
            return 0;
        }
    }
    return previousHandler ? previousHandler(d, error) : 0;
}

}  // namespace

TrayHost::TrayHost(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    display_ = d;
    {
        const std::lock_guard lock(hostsMutex);
        hosts.insert(d);
        const XErrorHandler current = XSetErrorHandler(forgiveHosts);
        if (current != forgiveHosts) previousHandler = current;
    }
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    x_ = DisplayWidth(d, screen) - kIconSize - 4;
    y_ = 4;
    manager_ = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
    // The docked icon sits in a window of its own that the window manager leaves alone.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x303030;
    container_ =
        XCreateWindow(d, root, x_, y_, kIconSize, kIconSize, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    const Atom orientation = XInternAtom(d, "_NET_SYSTEM_TRAY_ORIENTATION", False);
    const long horizontal = 0;
    XChangeProperty(d, manager_, orientation, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&horizontal), 1);
    const Atom selection =
        XInternAtom(d, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
    XSetSelectionOwner(d, selection, manager_, CurrentTime);
    if (XGetSelectionOwner(d, selection) != manager_) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(d, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(selection);
    event.xclient.data.l[2] = static_cast<long>(manager_);
    XSendEvent(d, root, False, StructureNotifyMask, &event);
    XSync(d, False);
    running_ = true;
    thread_ = std::thread([this] { serve(); });
}

TrayHost::~TrayHost() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) {
        XCloseDisplay(static_cast<Display*>(display_));
        const std::lock_guard lock(hostsMutex);
        hosts.erase(static_cast<Display*>(display_));
        erred.erase(static_cast<Display*>(display_));
    }
}

bool TrayHost::iconCentre(int& x, int& y) const {
    if (!docked_) return false;
    x = x_ + kIconSize / 2;
    y = y_ + kIconSize / 2;
    return true;
}

void TrayHost::serve() {
    Display* d = static_cast<Display*>(display_);
    const Atom opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom xembed = XInternAtom(d, "_XEMBED", False);
    // The tray sees its icons go: the app destroys an icon and makes a new one when it sees the
    // tray change, sometimes twice when a tray ends and another starts at once.
    XSelectInput(d, static_cast<Window>(container_), SubstructureNotifyMask);
    while (!stop_) {
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (XPending(d) == 0) {
            ::poll(&p, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(d, &event);
        const bool iconGone =
            (event.type == DestroyNotify && event.xdestroywindow.window == icon_) ||
            (event.type == ReparentNotify && event.xreparent.window == icon_ &&
             event.xreparent.parent != static_cast<Window>(container_));
        if (icon_ != 0 && iconGone) {
            icon_ = 0;
            docked_ = false;
            continue;
        }
        if (event.type != ClientMessage || event.xclient.message_type != opcode ||
            event.xclient.data.l[1] != kRequestDock) {
            continue;
        }
        const Window icon = static_cast<Window>(event.xclient.data.l[2]);
        {
            const std::lock_guard lock(hostsMutex);
            erred.erase(d);
        }
        // As a panel's tray does: when the tray ends, the icon goes back to the root window
        // instead of ending with the tray's window.
        XAddToSaveSet(d, icon);
        XReparentWindow(d, icon, container_, 0, 0);
        XResizeWindow(d, icon, kIconSize, kIconSize);
        XMapWindow(d, icon);
        XMapRaised(d, container_);
        XEvent notify{};
        notify.xclient.type = ClientMessage;
        notify.xclient.window = icon;
        notify.xclient.message_type = xembed;
        notify.xclient.format = 32;
        notify.xclient.data.l[0] = CurrentTime;
        notify.xclient.data.l[1] = kEmbeddedNotify;
        notify.xclient.data.l[3] = static_cast<long>(container_);
        notify.xclient.data.l[4] = 0;  // XEMBED version
        XSendEvent(d, icon, False, NoEventMask, &notify);
        XSync(d, False);
        // An icon gone before it was docked is not docked: the app's next one is waited for.
        const std::lock_guard lock(hostsMutex);
        if (erred.count(d) == 0) {
            icon_ = icon;
            docked_ = true;
            ++dockings_;
        }
    }
}

}  // namespace lumivex::testing::walk
