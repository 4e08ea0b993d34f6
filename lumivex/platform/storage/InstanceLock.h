#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// One running copy of the app per person's files: two would append to one event log and one
// settings file and fight over the embedding server.
//
// The lock belongs to the files it protects: an advisory lock (flock) on "lumivex.lock" in the
// data folder and in the settings folder, whatever session, runtime folder or service scope the
// launch comes from. The kernel releases it when the holder dies, however it dies, so a stale lock
// file never blocks a launch. The copy that holds it listens on a Unix socket in a private
// runtime folder, named after the lock files it holds; a later launch with the same files connects
// there to ask it to raise its window, and then exits. Both ends check that the other is the same
// user (SO_PEERCRED). A launch whose runtime folder differs cannot reach the socket: it still
// leaves, only without the window being raised.
//
// At start-up, before any store is opened:
//
//     const auto guarded = InstanceLock::guardedFolders(fileSystem);
//     const auto handover = InstanceLock::handoverFolder(fileSystem);
//     auto claim = InstanceLock::claim(fileSystem, guarded, handover ? *handover : "");
//     if (claim && !*claim) {                        // another copy runs: hand over, leave
//         if (handover) (void)InstanceLock::askToRaise(guarded, *handover);
//         return 0;
//     }
//     // Keep *claim alive for the whole run; watch (*claim)->handoverDescriptor() for reading
//     // (a QSocketNotifier) and raise the window when takeRaiseRequests() returns more than 0.
//
// When no lock can be had at all (a file system without locks) the caller runs on with a warning
// rather than refusing to start.
class InstanceLock {
  public:
    static constexpr std::string_view kLockName = "lumivex.lock";

    // The folders whose files one copy owns: the data folder (the event log, the models) and the
    // settings folder.
    static std::vector<std::string> guardedFolders(const FileSystem& fs);

    // The folder for the hand-over socket: the runtime folder when it is private to the user,
    // else "<temporary directory>/lumivex-<uid>", made 0700 and used only when it is a real
    // folder of this user's that no one else may enter.
    static Result<std::string> handoverFolder(FileSystem& fs);

    // The socket's name for the lock files in `guarded` (which must exist): the same files,
    // under whatever path they are reached, give the same name.
    static Result<std::string> socketName(const std::vector<std::string>& guarded);

    // Takes the lock in every folder of `guarded` (made 0700 when missing). A lock object when
    // this process is now the one running copy (it holds the locks and, with a `handover` folder,
    // listens there for later launches until destroyed); null when another live process holds
    // one of them; an error when a lock cannot be tried at all.
    static Result<std::unique_ptr<InstanceLock>> claim(FileSystem& fs,
                                                       const std::vector<std::string>& guarded,
                                                       const std::string& handover);

    // Asks the copy holding the locks of `guarded` to raise its window, through its socket in
    // `handover`; success once it said yes. Waits at most `timeout` for the answer.
    static Status askToRaise(const std::vector<std::string>& guarded, const std::string& handover,
                             std::chrono::milliseconds timeout = std::chrono::seconds(2));

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The listening socket (non-blocking): readable when a later launch is waiting. -1 when
    // there is no hand-over: no folder for it, or the socket could not be made (then
    // `handoverProblem` says why; the locks hold all the same).
    int handoverDescriptor() const { return listener_; }
    const std::string& handoverProblem() const { return handoverProblem_; }
    // Answers every launch waiting now, without blocking; returns how many asked to raise the
    // window (connections from other users are refused and not counted).
    std::size_t takeRaiseRequests();

  private:
    explicit InstanceLock(std::vector<int> lockFds) : lockFds_(std::move(lockFds)) {}
    void listen(const std::vector<std::string>& guarded, const std::string& handover);

    std::vector<int> lockFds_;
    int listener_ = -1;
    std::string socketPath_;
    std::string handoverProblem_;
};

}  // namespace lumivex
