#pragma once

#include <functional>
#include <optional>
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
// What the new start carries on with (DisplayHandOver's text), set with kVariable for that start
// alone.
inline constexpr const char* kHandOverVariable = "LUMIVEX_DISPLAY_HANDOVER";
// How long an end by a signal waits for the signal guard's thread to end the process.
inline constexpr double kGuardWait = 2.0;

// Starts `program` (this program by default) again with `arguments` in place of this process,
// once, unless the process was told to end (see ProcessEnding), handing `handOver` to the new
// start when there is one. Told by a signal, it ends the process through that signal and never
// returns; told by a quit, it returns and the caller ends as it would. Also returns when the
// start failed; its environment is then as it was. False when a start was already under way (on
// this thread or another), which this call left alone.
bool startAgain(const std::vector<std::string>& arguments, const char* program = "/proc/self/exe",
                const std::string& handOver = {});

// Where the display's end is found on another thread than the main one (Xlib reports a broken
// connection on whichever thread's call meets it first, the GL driver's among them): only the main
// thread may read the app's state, so `onMain` (a start again with the app's hand-over) is passed
// to `post` for the main thread, and this thread waits `wait` seconds at most for that start. When
// none began meanwhile it starts again itself without a hand-over (the next start then reads
// the stored state). A start under way on any thread is never raced: this thread then waits for
// it to replace the process. Returns only when no start could be made.
void startAgainFromAnotherThread(const std::vector<std::string>& arguments,
                                 const std::function<void(std::function<void()>)>& post,
                                 std::function<void()> onMain, double wait,
                                 const char* program = "/proc/self/exe");

// At a start: the hand-over of the start for the display before it, taken out of the
// environment so that nothing started from here inherits it. None unless this start is one for
// the display.
std::optional<std::string> takeHandOver();

}  // namespace DisplayReturn

}  // namespace lumivex::app
