#pragma once

#include <sys/types.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// How a child process ended.
struct ProcessExit {
    bool signaled = false;  // ended through an uncaught signal
    int status = 0;         // the signal number when `signaled`, else the exit code
    bool operator==(const ProcessExit&) const = default;
};

// A launched child. Every member may be called from any thread.
class ChildProcess {
  public:
    virtual ~ChildProcess() = default;
    virtual pid_t pid() const = 0;
    // True until the child has been seen to end.
    virtual bool isRunning() const = 0;
    // Sends `signal` while the child runs. A child that has ended is never signalled, so a
    // process that reused its id is safe. False when nothing was sent.
    virtual bool sendSignal(int signal) = 0;
    bool terminate() { return sendSignal(SIGTERM); }
};

struct LaunchRequest {
    std::string executable;                // absolute path, run as is (never looked up in PATH)
    std::vector<std::string> arguments;    // the arguments after argv[0]
    std::vector<std::string> environment;  // the child's whole environment, "NAME=value" entries
    // A program the person goes on using after this app quits (a settings window): it gets no
    // parent-death signal, and its output goes to the null device instead of back to us.
    bool outlivesParent = false;
};

// Starts child processes. Every child gets standard input on the null device, standard output
// and standard error drained and discarded, the default disposition for every signal, an empty
// signal mask, none of the parent's other descriptors, and SIGKILL as its parent-death signal
// (unless it `outlivesParent`).
class ProcessLauncher {
  public:
    // Runs once, on a thread of the launcher's own, when the child has ended, before its id is
    // released to the system.
    using ExitHandler = std::function<void(pid_t, ProcessExit)>;
    virtual ~ProcessLauncher() = default;
    // Fails with the system's error when the executable cannot be run.
    virtual Result<std::shared_ptr<ChildProcess>> launch(const LaunchRequest& request,
                                                         ExitHandler onExit) = 0;
};

}  // namespace lumivex
