#include "lumivex/model/UnreadableValue.h"

#include "lumivex/model/Intent.h"

namespace lumivex {

std::optional<std::string> keepUnreadableValue(UserDefaults& defaults, std::string_view key) {
    const auto value = defaults.object(key);
    if (!value) return std::nullopt;
    for (int n = 1;; ++n) {
        std::string backup = Intent::backupKeyFor(key, n);
        const auto existing = defaults.object(backup);
        if (!existing) {
            defaults.set(backup, *value);
            return backup;
        }
        if (*existing == *value) return backup;
    }
}

}  // namespace lumivex
