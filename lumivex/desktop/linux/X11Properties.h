#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/desktop/linux/X11Connection.h"

// Reading window properties with every length, format and type checked. Callers hold the
// connection's mutex.
namespace lumivex::x11 {

// The atoms the desktop services read, interned once per connection.
struct Atoms {
    Atom netActiveWindow = 0;
    Atom netClientList = 0;
    Atom netClientListStacking = 0;
    Atom netWmPid = 0;
    Atom netWmName = 0;
    Atom netWmState = 0;
    Atom netWmStateHidden = 0;
    Atom netWmWindowType = 0;
    Atom netWmWindowTypeDesktop = 0;
    Atom netWmWindowTypeDock = 0;
    Atom utf8String = 0;
    Atom wmState = 0;

    static Atoms intern(Display* display);
};

// The longest list of windows read (a desktop has far fewer) and the longest title, in bytes.
inline constexpr long kMaxWindows = 4096;
inline constexpr long kMaxTextBytes = 4096;

// A window list property (format 32, type WINDOW); none when absent or malformed.
std::optional<std::vector<Window>> windowsProperty(Display* display, Window window, Atom property);
// The first CARDINAL of a property (format 32); none when absent or malformed.
std::optional<std::uint32_t> cardinalProperty(Display* display, Window window, Atom property);
// The ATOM list of a property; empty when absent or malformed.
std::vector<Atom> atomsProperty(Display* display, Window window, Atom property);
// A text property of type `type` (UTF8_STRING, or STRING read as Latin-1), as valid UTF-8 cut
// to `kMaxTextBytes`; none when absent, of another type or format.
std::optional<std::string> textProperty(Display* display, Window window, Atom property, Atom type);

// The window's title: _NET_WM_NAME, else WM_NAME.
std::optional<std::string> windowTitle(Display* display, const Atoms& atoms, Window window);
// WM_CLASS: the instance and class names (either may be empty).
struct WindowClass {
    std::string instance;
    std::string className;
};
std::optional<WindowClass> windowClass(Display* display, Window window);

// The id of the process that made the window: the X-Resource extension's answer, else
// _NET_WM_PID; none for window 0 or when neither knows.
std::optional<std::int32_t> windowPID(Display* display, const Atoms& atoms, Window window);
// Whether a process with this id still exists (a window's cached owner may have ended, and X
// hands the ids of a departed client's windows to the next one).
bool processExists(std::int32_t pid);

// Whether the window is mapped and shown, and not iconified or hidden by the window manager.
bool windowShown(Display* display, const Atoms& atoms, Window window);

// Splits WM_CLASS-style data (NUL-separated strings) into its first two strings; exposed for
// tests.
WindowClass splitClass(std::string_view bytes);
// Latin-1 bytes as UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace lumivex::x11

namespace lumivex::x11 {

// The window's rectangle in root (screen) coordinates; none when it cannot be read.
struct WindowFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};
std::optional<WindowFrame> windowFrame(Display* display, Window window);

// Whether the window's type is the desktop or a dock (panel).
enum class WindowKind { normal, desktop, dock };
WindowKind windowKind(Display* display, const Atoms& atoms, Window window);

}  // namespace lumivex::x11
