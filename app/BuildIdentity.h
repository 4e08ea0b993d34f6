#pragma once

#include <optional>
#include <string>

namespace lumivex::app {

// The commit the program was built from (an abbreviated hash), none when it was not built from a
// git checkout.
std::optional<std::string> buildCommit();

}  // namespace lumivex::app
