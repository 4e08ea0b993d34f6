#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/Result.h"

namespace lumivex {

// One running copy of the app per person: two would append to one event log and one settings
// file and fight over the embedding server.
//
// The lock is an advisory lock (flock) on an open file in a private folder, not the file's
// presence: the kernel releases it when the holder dies, however it dies, so a stale lock file
// never blocks a launch. The copy that holds it listens on a Unix socket beside it; a later launch
// connects there to ask it to raise its window, and then exits. Both ends check that the other
// is the same user (SO_PEERCRED).
//
// At start-up, before any store is opened:
//
//     const auto folder = InstanceLock::folder(fileSystem);
//     auto claim = InstanceLock::claim(*folder);     // after checking `folder`
//     if (claim && !*claim) {                        // another copy runs: hand over, leave
//         (void)InstanceLock::askToRaise(*folder);
//         return 0;
//     }
//     // Keep *claim alive for the whole run; watch (*claim)->handoverDescriptor() for reading
//     // (a QSocketNotifier) and raise the window when takeRaiseRequests() returns more than 0.
//
// When no lock can be had at all (no private folder, a file system without locks) the caller
// runs on with a warning rather than refusing to start.
class InstanceLock {
  public:
    static constexpr std::string_view kLockName = "lumivex.lock";
    static constexpr std::string_view kSocketName = "lumivex.socket";

    // The folder for the lock and the socket: the runtime folder when it is private to the user,
    // else "<temporary directory>/lumivex-<uid>", made 0700 and used only when it is a real
    // folder of this user's that no one else may enter.
    static Result<std::string> folder(FileSystem& fs);

    // Takes the lock in `folder`. A lock object when this process is now the one running copy
    // (it holds the lock and listens for later launches until destroyed); null when another live
    // process holds the lock; an error when the lock cannot be tried at all.
    static Result<std::unique_ptr<InstanceLock>> claim(const std::string& folder);

    // Asks the copy holding the lock in `folder` to raise its window; success once it said yes.
    // Waits at most `timeout` for the answer.
    static Status askToRaise(const std::string& folder,
                             std::chrono::milliseconds timeout = std::chrono::seconds(2));

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The listening socket (non-blocking): readable when a later launch is waiting.
    int handoverDescriptor() const { return listener_; }
    // Answers every launch waiting now, without blocking; returns how many asked to raise the
    // window (connections from other users are refused and not counted).
    std::size_t takeRaiseRequests();

  private:
    InstanceLock(int lockFd, int listener, std::string socketPath)
        : lockFd_(lockFd), listener_(listener), socketPath_(std::move(socketPath)) {}

    int lockFd_;
    int listener_;
    std::string socketPath_;
};

}  // namespace lumivex
