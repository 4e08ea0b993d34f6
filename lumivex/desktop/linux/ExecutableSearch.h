#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumivex::desktop {

// The executable file named `program` (a bare name, no slash) in the first of the absolute
// folders of `path` (PATH's form, colon-separated) that holds one; none otherwise.
std::optional<std::string> executableInPath(std::string_view path, std::string_view program);

}  // namespace lumivex::desktop
