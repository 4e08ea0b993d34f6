#pragma once

#include <string_view>

namespace lumivex {

// The desktop's short event sounds, by name (the names of the freedesktop sound theme, such as
// "complete" or "bell").
class Sound {
  public:
    virtual ~Sound() = default;
    // Plays the named sound once and returns at once. A name the desktop has no sound for, or a
    // machine without audio, plays nothing.
    virtual void play(std::string_view name) = 0;
};

}  // namespace lumivex
