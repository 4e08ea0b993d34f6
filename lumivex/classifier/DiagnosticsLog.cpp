#include "lumivex/classifier/DiagnosticsLog.h"

#include <unistd.h>

#include <mutex>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

// One writer at a time for the whole process, whichever instance writes.
std::mutex& appendMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::string diagnosticsLogDirectory(const FileSystem& fileSystem, DiagnosticsLogFolder folder) {
    switch (folder) {
        case DiagnosticsLogFolder::application:
            return joinPath(fileSystem.dataHome(), "Lumivex");
        case DiagnosticsLogFolder::tests:
            break;
    }
    return joinPath(fileSystem.tempDirectory(), "lumivex-tests");
}

FileDiagnosticsLog::FileDiagnosticsLog(FileSystem& fileSystem, const Clock& clock,
                                       DiagnosticsLogFolder folder)
    : fileSystem_(fileSystem), clock_(clock), folder_(folder) {}

std::string FileDiagnosticsLog::filePath() const {
    return joinPath(diagnosticsLogDirectory(fileSystem_, folder_), kFileName);
}

void FileDiagnosticsLog::append(std::string_view line) {
    try {
        std::string entry = json::iso8601(clock_.now());
        entry += ' ';
        entry += text::escapeForLog(line);
        entry += '\n';

        const std::string directory = diagnosticsLogDirectory(fileSystem_, folder_);
        std::lock_guard lock(appendMutex());
        // The folder is worked out and made afresh for every line, so a removed folder comes
        // back. A failure here shows up as a failed append below.
        (void)fileSystem_.createDirectories(directory, 0700);
        if (folder_ == DiagnosticsLogFolder::tests) {
            // The temporary directory is shared with other users: write only into a real
            // folder of our own, never through a link someone else planted.
            const auto info = fileSystem_.info(directory);
            if (!info || !info->isDirectory || info->isSymlink || info->owner != ::getuid()) {
                return;
            }
        }
        const std::string path = joinPath(directory, kFileName);
        if (const auto file = fileSystem_.info(path);
            file && file->isRegular && !file->isSymlink && file->size >= kRotateBytes) {
            // A failed rename leaves the file growing: the line is still written.
            (void)fileSystem_.rename(path, joinPath(directory, kOldFileName));
        }
        (void)fileSystem_.append(path, entry, 0600);
    } catch (...) {
        // Logging never fails towards the caller.
    }
}

}  // namespace lumivex
