#pragma once

namespace lumivex {

// The accurate tier's failure when its model file is absent, as it reports it and as Settings
// shows it.
inline constexpr const char* kAccurateModelNotInstalled =
    "The accurate on-device model is not installed.";

}  // namespace lumivex
