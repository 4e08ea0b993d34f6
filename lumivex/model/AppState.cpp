#include "lumivex/model/AppState.h"

namespace lumivex {

std::string_view toRaw(AppState state) {
    switch (state) {
        case AppState::idle:
            return "idle";
        case AppState::watching:
            return "watching";
        case AppState::paused:
            return "paused";
    }
    return "idle";
}

template <>
std::optional<AppState> fromRaw<AppState>(std::string_view raw) {
    if (raw == "idle") return AppState::idle;
    if (raw == "watching") return AppState::watching;
    if (raw == "paused") return AppState::paused;
    return std::nullopt;
}

}  // namespace lumivex
