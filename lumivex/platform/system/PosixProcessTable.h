#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

#include "lumivex/platform/ports/ProcessTable.h"

namespace lumivex {

// Reads /proc.
class PosixProcessTable final : public ProcessTable {
  public:
    std::vector<pid_t> processIds() const override;
    std::optional<ProcessInfo> info(pid_t pid) const override;
    ProcessInfo self() const override;
    bool signal(const ProcessInfo& expected, int signal) override;
};

}  // namespace lumivex
