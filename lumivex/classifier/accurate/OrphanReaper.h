#pragma once

#include <string>
#include <vector>

#include "lumivex/classifier/accurate/LiveServers.h"
#include "lumivex/platform/ports/ProcessTable.h"
#include "lumivex/platform/storage/Logs.h"

// Ends the embedding servers that an earlier run of the app left behind.
//
// A server is an orphan when it runs `binary`, belongs to this user, is neither this app's own
// child nor one of its live servers, and its parent is not another running copy of this app
// (same executable, same user). Its parent id says nothing: a desktop session hands orphans to
// a per-user manager rather than to process 1.
namespace lumivex::OrphanReaper {

// Sends SIGTERM to every orphan and gives the ones it reached; logs
// "reaped <n> orphaned classifier server(s)" when there were any.
std::vector<ProcessInfo> reap(const std::string& binary, ProcessTable& processes,
                              const LiveServers& live, DiagnosticsLog& log);

// For after a grace period: SIGKILL to each reaped server that still runs as the same process.
void kill(const std::vector<ProcessInfo>& reaped, ProcessTable& processes);

}  // namespace lumivex::OrphanReaper
