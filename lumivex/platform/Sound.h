#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Plays nothing; keeps the names asked for, in order.
class RecordingSound final : public Sound {
  public:
    void play(std::string_view name) override { played_.emplace_back(name); }
    const std::vector<std::string>& played() const { return played_; }
    void clear() { played_.clear(); }

  private:
    std::vector<std::string> played_;
};

}  // namespace lumivex
