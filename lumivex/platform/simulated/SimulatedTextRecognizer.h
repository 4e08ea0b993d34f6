#pragma once

#include <mutex>
#include <utility>

#include "lumivex/platform/ports/TextRecognizer.h"

namespace lumivex {

// Scripted lines per picture (matched by equal pixels), and lines for any other picture.
class SimulatedTextRecognizer final : public TextRecognizer {
  public:
    void setLines(const Image& image, std::vector<std::string> lines) {
        std::lock_guard lock(mutex_);
        for (auto& [known, known_lines] : entries_) {
            if (known == image) {
                known_lines = std::move(lines);
                return;
            }
        }
        entries_.emplace_back(image, std::move(lines));
    }
    // Lets go of the lines of a picture no longer shown; later readings of it get the default.
    void forget(const Image& image) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const auto& entry) { return entry.first == image; });
    }
    void setDefaultLines(std::vector<std::string> lines) {
        std::lock_guard lock(mutex_);
        defaultLines_ = std::move(lines);
    }
    // How many pictures have lines of their own.
    std::size_t pictures() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }
    std::size_t recognitions() const {
        std::lock_guard lock(mutex_);
        return recognitions_;
    }

    std::vector<std::string> recognize(const Image& image) override {
        std::lock_guard lock(mutex_);
        ++recognitions_;
        for (const auto& [known, lines] : entries_) {
            if (known == image) return lines;
        }
        return defaultLines_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Image, std::vector<std::string>>> entries_;
    std::vector<std::string> defaultLines_;
    std::size_t recognitions_ = 0;
};

}  // namespace lumivex
