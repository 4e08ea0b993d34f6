#include "lumivex/classifier/accurate/OrphanReaper.h"

#include <algorithm>
#include <csignal>

namespace lumivex::OrphanReaper {

std::vector<ProcessInfo> reap(const std::string& binary, ProcessTable& processes,
                              const LiveServers& live, DiagnosticsLog& log) {
    std::vector<ProcessInfo> reaped;
    if (binary.empty()) return reaped;
    const ProcessInfo self = processes.self();
    const auto mine = live.pids();
    for (const pid_t pid : processes.processIds()) {
        if (pid <= 0 || pid == self.pid) continue;
        const auto process = processes.info(pid);
        if (!process || process->executable != binary || process->owner != self.owner) continue;
        if (process->parent == self.pid || std::find(mine.begin(), mine.end(), pid) != mine.end())
            continue;
        if (const auto parent = processes.info(process->parent)) {
            if (!self.executable.empty() && parent->executable == self.executable &&
                parent->owner == self.owner) {
                continue;  // a server of another running copy of the app
            }
        }
        if (processes.signal(*process, SIGTERM)) reaped.push_back(*process);
    }
    if (!reaped.empty())
        log.append("reaped " + std::to_string(reaped.size()) + " orphaned classifier server(s)");
    return reaped;
}

void kill(const std::vector<ProcessInfo>& reaped, ProcessTable& processes) {
    for (const auto& process : reaped) processes.signal(process, SIGKILL);
}

}  // namespace lumivex::OrphanReaper
