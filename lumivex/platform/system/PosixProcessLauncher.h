#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// The POSIX launcher (fork and exec, a monitor thread per child). The parent-death signal follows
// the thread that launched: launch from a thread that lives as long as its children (the main one).
class PosixProcessLauncher final : public ProcessLauncher {
  public:
    Result<std::shared_ptr<ChildProcess>> launch(const LaunchRequest& request,
                                                 ExitHandler onExit) override;
};

// This process's environment as "NAME=value" entries.
std::vector<std::string> currentEnvironment();
// Sets NAME to `value` in an entry list, replacing an entry of that name or appending one.
void setEnvironmentValue(std::vector<std::string>& environment, std::string_view name,
                         std::string_view value);

}  // namespace lumivex
