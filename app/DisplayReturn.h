#pragma once

#include <string>
#include <vector>

namespace lumivex::app {

// Qt ends the process when its X connection breaks. The guard's state is on disk at every change,
// so the app starts itself again in place instead (same process, same arguments): the new start
// waits for the display to come back, then runs as after any relaunch. A process told to end
// never starts again.
namespace DisplayReturn {

// Set for the new start, which then waits for the display.
inline constexpr const char* kVariable = "LUMIVEX_AWAIT_DISPLAY";
// How long an end by a signal waits for the signal guard's thread to end the process.
inline constexpr double kGuardWait = 2.0;

// Starts `program` (this program by default) again with `arguments` in place of this process,
// once, unless the process was told to end (see ProcessEnding). Told by a signal, it ends the
// process through that signal and never returns; told by a quit, it returns and the caller ends
// as it would. Also returns when the start failed.
void startAgain(const std::vector<std::string>& arguments, const char* program = "/proc/self/exe");

}  // namespace DisplayReturn

}  // namespace lumivex::app
