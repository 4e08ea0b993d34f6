#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumivex {

// One entry of the system's process list.
struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    uid_t owner = 0;              // the real user id
    std::string executable;       // the executable's path; empty when it cannot be read
    std::uint64_t startTime = 0;  // tells a process from a later one that reuses its id
    bool operator==(const ProcessInfo&) const = default;
};

// The system's process list, and signals to processes found in it.
class ProcessTable {
  public:
    virtual ~ProcessTable() = default;
    virtual std::vector<pid_t> processIds() const = 0;
    virtual std::optional<ProcessInfo> info(pid_t pid) const = 0;
    // This process.
    virtual ProcessInfo self() const = 0;
    // Sends `signal` to the process `expected` describes, only while its id still names that
    // process (same start time and executable). False when nothing was sent.
    virtual bool signal(const ProcessInfo& expected, int signal) = 0;
};

}  // namespace lumivex
