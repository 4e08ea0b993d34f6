#pragma once

namespace lumivex {

// Whether this process has been told to end, for the whole process: by a guarded signal
// (SIGTERM, SIGINT, SIGHUP; see SignalGuard) or by a quit the app goes ahead with (the person's,
// or the session's end). Once told, the process ends: whatever else happens at the same moment
// (the display going away) never starts it again.
namespace ProcessEnding {

// A guarded signal has come. Safe in a signal handler. When the process is about to replace its
// image (see `mayReplaceImage`) the signal ends it at once, through the signal's default action.
void noteSignal(int signal) noexcept;
// The application has gone ahead with a quit.
void noteQuit() noexcept;

// The first guarded signal that came; 0 before any.
int signal() noexcept;
// Whether the process was told to end, by a signal or a quit.
bool told() noexcept;

// Called before the process replaces its image with exec (the new image starts without the
// guard). True when it may go ahead: nothing told it to end, and from here on a guarded signal
// ends the process at once instead of waiting for the guard's thread, which the exec would end
// before it could act. False when it was told to end: the caller must not exec.
bool mayReplaceImage() noexcept;
// The exec failed: guarded signals go to the guard again.
void imageNotReplaced() noexcept;

// Once a quit has gone ahead, bounds the rest of the process's end: a process still there after
// `seconds` (its end stuck on something) ends with `status`, leaving no temporary file of a
// rewrite behind. Returns at once; an end that comes sooner is not changed.
void boundTheEnd(double seconds, int status);

// Ends the process for `signal` as the guard does: waits up to `seconds` for the guard's thread,
// which is ending it (stopping what the process started), then ends it through the signal's
// default action from here.
[[noreturn]] void endThrough(int signal, double seconds);

}  // namespace ProcessEnding

}  // namespace lumivex
