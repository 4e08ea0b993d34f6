#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex {

// The system's log (syslog on this platform). One line per call.
class SystemLog {
  public:
    virtual ~SystemLog() = default;
    virtual void info(std::string_view line) = 0;
};

class SyslogSystemLog final : public SystemLog {
  public:
    void info(std::string_view line) override;
};

// The diagnostics line log: the log adds the time; appending never fails towards the caller.
class DiagnosticsLog {
  public:
    virtual ~DiagnosticsLog() = default;
    virtual void append(std::string_view line) = 0;
};

// In-memory logs for tests; safe to use from several threads.
class MemoryLog final : public SystemLog, public DiagnosticsLog {
  public:
    void info(std::string_view line) override { add(line); }
    void append(std::string_view line) override { add(line); }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(std::string_view line) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_) {
            if (l == line) return true;
        }
        return false;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  private:
    void add(std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace lumivex
