#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/ports/ProcessLauncher.h"

namespace lumivex::accessibilitySettings {

// One way to open a desktop's accessibility settings: a program and its arguments.
struct Command {
    std::string program;  // looked up in PATH
    std::vector<std::string> arguments;
    bool operator==(const Command&) const = default;
};

// The commands that open the accessibility settings of the desktops named in XDG_CURRENT_DESKTOP
// (a colon-separated list, most specific first), in the order to try them; none for a desktop
// without such settings or one this app does not know.
std::vector<Command> commandsFor(std::string_view currentDesktop);

// Finds a program in the folders of `path` (PATH's form); none when no executable file is there.
using ProgramFinder = std::function<std::optional<std::string>(std::string_view program)>;
ProgramFinder pathFinder(std::string path);

// Opens the accessibility settings of the desktop that runs: the first command whose program is
// installed, started without a shell and left running after this app quits. True only when the
// program was started; false when the desktop is unknown, none of its programs is installed, or
// the start failed, so that the caller shows what to do by hand.
bool open(std::string_view currentDesktop, const ProgramFinder& find, ProcessLauncher& launcher,
          std::vector<std::string> environment);

// The same for this process: XDG_CURRENT_DESKTOP, PATH and the environment of this process.
bool openForThisSession(ProcessLauncher& launcher);

}  // namespace lumivex::accessibilitySettings
