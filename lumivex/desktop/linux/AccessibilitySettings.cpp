#include "lumivex/desktop/linux/AccessibilitySettings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "lumivex/desktop/linux/ExecutableSearch.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::accessibilitySettings {

namespace {

// A desktop's name in XDG_CURRENT_DESKTOP, and how its accessibility settings open.
struct DesktopSettings {
    std::string_view desktop;
    std::vector<Command> commands;
};

const std::vector<DesktopSettings>& table() {
    static const std::vector<DesktopSettings> settings = {
        {"GNOME", {{"gnome-control-center", {"universal-access"}}}},
        {"Budgie", {{"budgie-control-center", {"universal-access"}}}},
        {"KDE",
         {{"systemsettings", {"kcm_access"}},
          {"systemsettings5", {"kcm_access"}},
          {"kcmshell6", {"kcm_access"}},
          {"kcmshell5", {"kcm_access"}}}},
        {"XFCE", {{"xfce4-accessibility-settings", {}}}},
        {"MATE", {{"mate-at-properties", {}}}},
        {"X-Cinnamon", {{"cinnamon-settings", {"accessibility"}}}},
        {"Cinnamon", {{"cinnamon-settings", {"accessibility"}}}},
    };
    return settings;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return text::asciiLowercase(a) == text::asciiLowercase(b);
}

}  // namespace

std::vector<Command> commandsFor(std::string_view currentDesktop) {
    std::vector<Command> commands;
    for (const auto& name : text::split(currentDesktop, ':', false)) {
        for (const auto& entry : table()) {
            if (!sameIgnoringCase(name, entry.desktop)) continue;
            for (const auto& command : entry.commands) {
                if (std::find(commands.begin(), commands.end(), command) == commands.end()) {
                    commands.push_back(command);
                }
            }
        }
    }
    return commands;
}

ProgramFinder pathFinder(std::string path) {
    return [path = std::move(path)](std::string_view program) {
        return desktop::executableInPath(path, program);
    };
}

bool open(std::string_view currentDesktop, const ProgramFinder& find, ProcessLauncher& launcher,
          std::vector<std::string> environment) {
    for (const auto& command : commandsFor(currentDesktop)) {
        const auto executable = find(command.program);
        if (!executable) continue;
        LaunchRequest request{*executable, command.arguments, environment};
        request.outlivesParent = true;
        // Started is opened: a program that cannot be run is not counted, and the next way is
        // tried.
        if (launcher.launch(request, nullptr).ok()) return true;
    }
    return false;
}

bool openForThisSession(ProcessLauncher& launcher) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const char* path = std::getenv("PATH");
    return open(desktop ? desktop : "",
                pathFinder(path && *path ? path : "/usr/local/bin:/usr/bin:/bin"), launcher,
                currentEnvironment());
}

}  // namespace lumivex::accessibilitySettings
