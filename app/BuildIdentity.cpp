#include "BuildIdentity.h"

// Generated at build time; rewritten only when the commit changes.
#include "BuildCommit.h"

namespace lumivex::app {

std::optional<std::string> buildCommit() {
    const std::string commit = LUMIVEX_BUILD_COMMIT;
    if (commit.empty()) return std::nullopt;
    return commit;
}

}  // namespace lumivex::app
