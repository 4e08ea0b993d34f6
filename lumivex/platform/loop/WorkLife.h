#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace lumivex {

// Keeps work that runs off the main thread from using its owner's services once the owner is
// gone. The owner holds one, and so does every piece of work it hands to another thread (by
// shared pointer: the work may outlive the owner). Work enters before it touches anything of the
// owner's (its file system, log, desktop, loop) and stays inside while it uses them; the owner's
// end closes the life, which turns away every later entry and waits for the work inside to
// leave. Work that runs long checks `closing()` between its steps, so the end waits for one step
// at most.
//
// The end must not be called from inside (it would wait for itself).
class WorkLife {
  public:
    // The work's stay inside: while it is held (and true), the owner's end waits.
    class Stay {
      public:
        Stay() = default;
        Stay(Stay&& other) noexcept : life_(other.life_) { other.life_ = nullptr; }
        Stay& operator=(Stay&& other) noexcept;
        Stay(const Stay&) = delete;
        Stay& operator=(const Stay&) = delete;
        ~Stay() { leave(); }

        // Entered: the owner is there until this stay is left.
        explicit operator bool() const { return life_ != nullptr; }
        void leave();

      private:
        friend class WorkLife;
        explicit Stay(WorkLife* life) : life_(life) {}
        WorkLife* life_ = nullptr;
    };

    static std::shared_ptr<WorkLife> make() { return std::make_shared<WorkLife>(); }

    WorkLife() = default;
    WorkLife(const WorkLife&) = delete;
    WorkLife& operator=(const WorkLife&) = delete;

    // Enters, unless the owner's end has begun: then the stay is empty and the work must touch
    // nothing of the owner's.
    [[nodiscard]] Stay enter();
    // The owner's end has begun.
    bool closing() const;
    // The owner's end: from now on every entry is turned away; returns once the work inside has
    // left. Closing again changes nothing.
    void close();

  private:
    mutable std::mutex mutex_;
    std::condition_variable left_;
    std::size_t inside_ = 0;
    bool closing_ = false;
};

}  // namespace lumivex
