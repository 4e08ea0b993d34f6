#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace lumivex::app {

namespace {

// Qt's own options, which QApplication takes out of the arguments itself. Qt reads them with one
// dash or two.
constexpr std::array<std::string_view, 15> kQtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "title",         "name",
    "style",           "stylesheet",         "visual",
};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync"};

// The option's name without its leading dashes, when it is one of Qt's.
std::optional<std::string_view> qtOptionName(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') return std::nullopt;
    std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    const auto known = [&](const auto& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    if (known(kQtOptionsWithValue) || known(kQtFlags)) return name;
    return std::nullopt;
}

bool takesValue(std::string_view qtName) {
    return std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), qtName) !=
           kQtOptionsWithValue.end();
}

CommandLine refused(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.problem = std::move(problem);
    return line;
}

std::optional<double> seconds(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    if (!(value >= 0) || value > 86400) return std::nullopt;
    return value;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    // --help and --version answer whatever else is on the line.
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            CommandLine line;
            line.action = CommandLine::Action::help;
            return line;
        }
    }
    for (const auto& argument : arguments) {
        if (argument == "--version") {
            CommandLine line;
            line.action = CommandLine::Action::version;
            return line;
        }
    }
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--hidden") {
            line.hidden = true;
        } else if (argument == "--scenario") {
            if (!hasValue) return refused("--scenario needs a file");
            line.scenarioPath = arguments[++i];
        } else if (argument == "--quit-after") {
            if (!hasValue) return refused("--quit-after needs seconds");
            line.quitAfter = seconds(arguments[++i]);
            if (!line.quitAfter) return refused("--quit-after needs seconds (0 to 86400)");
        } else if (argument == "--screenshots") {
            if (!hasValue) return refused("--screenshots needs a folder");
            line.screenshots = arguments[++i];
        } else if (const auto qt = qtOptionName(argument)) {
            if (!takesValue(*qt)) continue;
            if (!hasValue) return refused(argument + " needs a value");
            ++i;
            if (*qt == "platform") line.platform = arguments[i];
            if (*qt == "display") line.display = arguments[i];
        } else {
            return refused("unknown argument " + argument);
        }
    }
    return line;
}

std::string usageLine() {
    return "usage: lumivex [--hidden] [--scenario FILE] [--quit-after SECONDS] "
           "[--screenshots DIR]\n"
           "       lumivex --help | --version\n";
}

std::string usageText(const FileLocations& files) {
    std::string text =
        "Lumivex, a desktop focus guard. It watches what is in front of you (the frontmost\n"
        "application, its window's text, the browser's front tab), sorts it into one of eight\n"
        "content categories on this computer, and when you turn to something you chose to stay\n"
        "away from it puts a door over the screen: leave, continue for a while, or report a\n"
        "wrong call.\n\n";
    text += usageLine();
    text +=
        "\n"
        "  --hidden             start without the window (as at login); the tray icon opens it\n"
        "  --scenario FILE      watch a simulated desktop that follows FILE (a scenario) instead\n"
        "                       of this one; settings and history stay in memory\n"
        "  --quit-after SECONDS quit after this many seconds\n"
        "  --screenshots DIR    save pictures of the window and the door into DIR\n"
        "  -h, --help           print this help and leave\n"
        "  --version            print the version and leave\n"
        "\n"
        "It needs an X11 display (DISPLAY). Its files:\n";
    text += "  settings     " + files.settings + "\n";
    text += "  history      " + files.history + "\n";
    text += "  diagnostics  " + files.diagnostics + "\n";
    return text;
}

std::string versionText(const std::string& version, const std::optional<std::string>& commit) {
    std::string text = "lumivex " + version;
    if (commit) text += " (" + *commit + ")";
    return text + "\n";
}

std::chrono::seconds displayWait(bool hidden, bool displayNamed) {
    if (!displayNamed || !hidden) return std::chrono::seconds(0);
    return std::chrono::seconds(60);
}

bool needsX11Display(const std::optional<std::string>& platformOption, const char* platformVariable,
                     bool x11Named, bool waylandNamed) {
    std::string_view platform;
    if (platformOption) {
        platform = *platformOption;
    } else if (platformVariable) {
        platform = platformVariable;
    }
    // QT_QPA_PLATFORM may list several platforms to try in turn ("wayland;xcb"); only a plain
    // X11 choice is sure to need the display.
    if (!platform.empty()) return platform == "xcb" || platform.starts_with("xcb:");
    return x11Named || !waylandNamed;
}

}  // namespace lumivex::app
