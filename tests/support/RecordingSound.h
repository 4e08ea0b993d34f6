#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/ports/Sound.h"

namespace lumivex {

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
