#include "lumivex/classifier/accurate/ServerContract.h"

#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"

namespace lumivex::ServerContract {

std::vector<std::string> arguments(std::string_view modelPath, std::string_view socketPath,
                                   bool noRepack) {
    std::vector<std::string> args{"--embeddings",
                                  "-m",
                                  std::string(modelPath),
                                  "--host",
                                  std::string(socketPath),
                                  "-c",
                                  "192",
                                  "-b",
                                  "192",
                                  "-ub",
                                  "192",
                                  "-np",
                                  "1",
                                  "-t",
                                  "2",
                                  "--cache-ram",
                                  "0",
                                  "--offline"};
    if (noRepack) args.emplace_back(noRepackFlag);
    return args;
}

std::vector<std::string> environment(std::vector<std::string> base,
                                     std::string_view homeDirectory) {
    setEnvironmentValue(base, "PATH", "/usr/bin:/bin");
    setEnvironmentValue(base, "GGML_METAL_NO_RESIDENCY", "1");
    setEnvironmentValue(base, "HOME", homeDirectory);
    return base;
}

std::string socketFileName(std::string_view uuidText) {
    std::string name(socketPrefix);
    name.append(uuidText.substr(0, 8));
    name.append(socketSuffix);
    return name;
}

}  // namespace lumivex::ServerContract
