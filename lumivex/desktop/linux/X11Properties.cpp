#include "lumivex/desktop/linux/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "lumivex/platform/text/Text.h"

namespace lumivex::x11 {

namespace {

struct XFreeDeleter {
    void operator()(void* p) const {
        if (p) XFree(p);
    }
};

// One property as the server gave it: its type, format and items (format 32 items are longs).
struct Raw {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    std::unique_ptr<unsigned char, XFreeDeleter> data;
};

std::optional<Raw> readRaw(Display* display, Window window, Atom property, Atom type,
                           long maxLongs) {
    if (!display || window == 0 || property == 0) return std::nullopt;
    Raw raw;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, maxLongs, False, type,
                                          &raw.type, &raw.format, &raw.items, &after, &data);
    raw.data.reset(data);
    if (status != Success || raw.type == 0 || !raw.data) return std::nullopt;
    if (raw.format != 8 && raw.format != 16 && raw.format != 32) return std::nullopt;
    return raw;
}

}  // namespace

Atoms Atoms::intern(Display* display) {
    const char* names[] = {"_NET_ACTIVE_WINDOW",
                           "_NET_CLIENT_LIST",
                           "_NET_CLIENT_LIST_STACKING",
                           "_NET_WM_PID",
                           "_NET_WM_NAME",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DESKTOP",
                           "_NET_WM_WINDOW_TYPE_DOCK",
                           "UTF8_STRING",
                           "WM_STATE"};
    constexpr int count = sizeof(names) / sizeof(names[0]);
    Atom atoms[count] = {};
    Atoms a;
    if (!XInternAtoms(display, const_cast<char**>(names), count, False, atoms)) return a;
    a.netActiveWindow = atoms[0];
    a.netClientList = atoms[1];
    a.netClientListStacking = atoms[2];
    a.netWmPid = atoms[3];
    a.netWmName = atoms[4];
    a.netWmState = atoms[5];
    a.netWmStateHidden = atoms[6];
    a.netWmWindowType = atoms[7];
    a.netWmWindowTypeDesktop = atoms[8];
    a.netWmWindowTypeDock = atoms[9];
    a.utf8String = atoms[10];
    a.wmState = atoms[11];
    return a;
}

std::optional<std::vector<Window>> windowsProperty(Display* display, Window window, Atom property) {
    auto raw = readRaw(display, window, property, XA_WINDOW, kMaxWindows);
    if (!raw || raw->type != XA_WINDOW || raw->format != 32) return std::nullopt;
    const auto* items = reinterpret_cast<const unsigned long*>(raw->data.get());
    const unsigned long n = std::min<unsigned long>(raw->items, kMaxWindows);
    std::vector<Window> windows;
    windows.reserve(n);
    for (unsigned long i = 0; i < n; ++i) {
        if (items[i] != 0) windows.push_back(static_cast<Window>(items[i]));
    }
    return windows;
}

std::optional<std::uint32_t> cardinalProperty(Display* display, Window window, Atom property) {
    auto raw = readRaw(display, window, property, XA_CARDINAL, 1);
    if (!raw || raw->type != XA_CARDINAL || raw->format != 32 || raw->items < 1)
        return std::nullopt;
    return static_cast<std::uint32_t>(*reinterpret_cast<const unsigned long*>(raw->data.get()));
}

std::vector<Atom> atomsProperty(Display* display, Window window, Atom property) {
    auto raw = readRaw(display, window, property, XA_ATOM, 64);
    if (!raw || raw->type != XA_ATOM || raw->format != 32) return {};
    const auto* items = reinterpret_cast<const unsigned long*>(raw->data.get());
    return std::vector<Atom>(items, items + std::min<unsigned long>(raw->items, 64));
}

std::optional<std::string> textProperty(Display* display, Window window, Atom property, Atom type) {
    auto raw = readRaw(display, window, property, type, kMaxTextBytes / 4);
    if (!raw || raw->type != type || raw->format != 8) return std::nullopt;
    const auto length = std::min<unsigned long>(raw->items, kMaxTextBytes);
    std::string_view bytes(reinterpret_cast<const char*>(raw->data.get()), length);
    // A title ends at its first NUL.
    if (auto nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    if (type == XA_STRING) return latin1ToUtf8(bytes);
    return text::sanitizeUtf8(bytes);
}

std::optional<std::string> windowTitle(Display* display, const Atoms& atoms, Window window) {
    if (auto title = textProperty(display, window, atoms.netWmName, atoms.utf8String);
        title && !title->empty()) {
        return title;
    }
    if (auto title = textProperty(display, window, XA_WM_NAME, atoms.utf8String)) return title;
    return textProperty(display, window, XA_WM_NAME, XA_STRING);
}

WindowClass splitClass(std::string_view bytes) {
    WindowClass c;
    const auto nul = bytes.find('\0');
    c.instance = text::sanitizeUtf8(bytes.substr(0, nul));
    if (nul != std::string_view::npos) {
        auto rest = bytes.substr(nul + 1);
        c.className = text::sanitizeUtf8(rest.substr(0, rest.find('\0')));
    }
    return c;
}

std::optional<WindowClass> windowClass(Display* display, Window window) {
    auto raw = readRaw(display, window, XA_WM_CLASS, XA_STRING, kMaxTextBytes / 4);
    if (!raw || raw->type != XA_STRING || raw->format != 8) return std::nullopt;
    const auto length = std::min<unsigned long>(raw->items, kMaxTextBytes);
    return splitClass(std::string_view(reinterpret_cast<const char*>(raw->data.get()), length));
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) text::appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::optional<std::int32_t> windowPID(Display* display, const Atoms& atoms, Window window) {
    if (!display || window == 0) return std::nullopt;  // window 0 would name the caller itself
    int eventBase = 0;
    int errorBase = 0;
    if (XResQueryExtension(display, &eventBase, &errorBase)) {
        XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* values = nullptr;
        if (XResQueryClientIds(display, 1, &spec, &count, &values) == Success && values) {
            std::optional<std::int32_t> pid;
            for (long i = 0; i < count && !pid; ++i) {
                const pid_t p = XResGetClientPid(&values[i]);
                if (p > 0) pid = static_cast<std::int32_t>(p);
            }
            XResClientIdsDestroy(count, values);
            if (pid) return pid;
        }
    }
    if (auto pid = cardinalProperty(display, window, atoms.netWmPid);
        pid && *pid > 0 && *pid <= 0x7fffffffu) {
        return static_cast<std::int32_t>(*pid);
    }
    return std::nullopt;
}

bool processExists(std::int32_t pid) {
    if (pid <= 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool windowShown(Display* display, const Atoms& atoms, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    if (attributes.map_state != IsViewable) return false;
    // Minimised, as the window manager says it in either of its two ways (a compositing one may
    // keep the window mapped for its previews): hidden in the EWMH state, or iconic in ICCCM's.
    const auto states = atomsProperty(display, window, atoms.netWmState);
    if (std::find(states.begin(), states.end(), atoms.netWmStateHidden) != states.end())
        return false;
    constexpr unsigned long kIconicState = 3;
    auto wmState = readRaw(display, window, atoms.wmState, atoms.wmState, 1);
    return !(wmState && wmState->type == atoms.wmState && wmState->format == 32 &&
             wmState->items >= 1 &&
             *reinterpret_cast<const unsigned long*>(wmState->data.get()) == kIconicState);
}

}  // namespace lumivex::x11

namespace lumivex::x11 {

std::optional<WindowFrame> windowFrame(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!display || window == 0 || !XGetWindowAttributes(display, window, &attributes)) {
        return std::nullopt;
    }
    WindowFrame frame;
    frame.width = attributes.width;
    frame.height = attributes.height;
    frame.viewable = attributes.map_state == IsViewable;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &frame.x, &frame.y,
                               &child)) {
        return std::nullopt;
    }
    return frame;
}

WindowKind windowKind(Display* display, const Atoms& atoms, Window window) {
    for (Atom type : atomsProperty(display, window, atoms.netWmWindowType)) {
        if (type == atoms.netWmWindowTypeDesktop) return WindowKind::desktop;
        if (type == atoms.netWmWindowTypeDock) return WindowKind::dock;
    }
    return WindowKind::normal;
}

}  // namespace lumivex::x11
