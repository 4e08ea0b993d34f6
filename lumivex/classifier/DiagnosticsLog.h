#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/time/Clock.h"

namespace lumivex {

// Which folder the diagnostics line log goes to: the app's own data folder, or a throw-away
// folder in the temporary directory for tests and other builds.
enum class DiagnosticsLogFolder { application, tests };

// "<data home>/Lumivex" for the app, "<temporary directory>/lumivex-tests" otherwise.
std::string diagnosticsLogDirectory(const FileSystem& fileSystem, DiagnosticsLogFolder folder);

// The app's one plain-text diagnostics file, "classifier.log". Each append writes
// "<ISO 8601 time> <message>\n" and returns; nothing reads it back. Once the file holds
// `kRotateBytes` or more, it becomes "classifier.log.1" (replacing the one before) and the line
// starts a new file: the log keeps at most about twice that size on disk.
// Appends from any thread are serialised and go out as one O_APPEND write, so lines never
// interleave or overwrite each other. The message is escaped with `text::escapeForLog`
// (messages carry app names, window titles, hosts and bundle ids): backslashes, control
// characters, NEL and the line and paragraph separators never reach the file raw, so a value can
// never forge a line or drive a terminal, and every line reads back (`text::unescapeLog`) to
// exactly what was logged. Every failure is swallowed: the line is simply lost.
class FileDiagnosticsLog final : public DiagnosticsLog {
  public:
    static constexpr std::string_view kFileName = "classifier.log";
    static constexpr std::string_view kOldFileName = "classifier.log.1";
    static constexpr std::uint64_t kRotateBytes = 1024 * 1024;

    FileDiagnosticsLog(FileSystem& fileSystem, const Clock& clock, DiagnosticsLogFolder folder);

    void append(std::string_view line) override;

    // Where the next line will go.
    std::string filePath() const;

  private:
    FileSystem& fileSystem_;
    const Clock& clock_;
    DiagnosticsLogFolder folder_;
};

}  // namespace lumivex
