#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lumivex::app {

// What the command line asks for, read before anything opens the display, a bus or the person's
// files, so that --help, --version and a mistyped option answer anywhere (an ssh shell, a
// console, a login item started early).
struct CommandLine {
    enum class Action {
        run,      // start the app with the options below
        help,     // print the usage on standard output and leave
        version,  // print the version on standard output and leave
        refuse,   // print `problem` and the usage on standard error and leave with 2
    };
    Action action = Action::run;
    std::string problem;

    bool hidden = false;
    std::optional<std::string> scenarioPath;
    std::optional<double> quitAfter;
    std::optional<std::string> screenshots;
    // Qt's own platform option (`-platform NAME`), which decides whether an X display is needed.
    std::optional<std::string> platform;
    // Qt's own display option (`-display NAME`), which names the X display in place of DISPLAY.
    std::optional<std::string> display;
};

// Reads the arguments after the program's name. Qt's own single-dash options (`-platform xcb`,
// `-display :1`, `-style …`) are left to Qt; anything else unknown is refused.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Where the app keeps what it writes, for the usage text. Computed from the environment only.
struct FileLocations {
    std::string settings;
    std::string history;
    std::string diagnostics;
};

// The usage: what the app does, each option on one line, where its files live.
std::string usageText(const FileLocations& files);
// The short reminder printed under a refused command line.
std::string usageLine();
std::string versionText(const std::string& version, const std::optional<std::string>& commit);

// ---- The display ----

// The one line the app leaves with when it has no display to open.
inline constexpr const char* kNoDisplayLine =
    "lumivex: no X11 display: set DISPLAY, or use --scenario under xvfb-run";

// How long a start waits for an X display that is named but does not answer yet. A start at
// login (`--hidden`, the autostart entry) can come a moment before the display is ready, so it
// waits a bounded time; any other start answers at once. A start without any display named has
// nothing to wait for.
std::chrono::seconds displayWait(bool hidden, bool displayNamed);

// Whether the platform Qt will use needs an X display: Qt's `-platform` option, else
// QT_QPA_PLATFORM, else the default (X11 here). `waylandNamed` is whether WAYLAND_DISPLAY is
// set; with it and no X display named, the choice is left to Qt.
bool needsX11Display(const std::optional<std::string>& platformOption, const char* platformVariable,
                     bool x11Named, bool waylandNamed);

}  // namespace lumivex::app
