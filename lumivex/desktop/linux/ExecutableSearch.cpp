#include "lumivex/desktop/linux/ExecutableSearch.h"

#include <unistd.h>

#include <filesystem>

#include "lumivex/platform/text/Text.h"

namespace lumivex::desktop {

std::optional<std::string> executableInPath(std::string_view path, std::string_view program) {
    if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
    for (const auto& folder : text::split(path, ':', false)) {
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/" + std::string(program);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace lumivex::desktop
