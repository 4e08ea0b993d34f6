#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/storage/UserDefaults.h"

namespace lumivex {

// Copies the value under `key`, which could not be read, to its first free backup key
// ("<key>.backup", then "<key>.backup-2", …) before anything is written over it. A copy equal to
// one already kept is not made again. Returns the backup key holding the value, or none when
// nothing is stored under `key`.
std::optional<std::string> keepUnreadableValue(UserDefaults& defaults, std::string_view key);

}  // namespace lumivex
