#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/history/BetaEvent.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// The event store's own failures, apart from those the file system reports.
enum class BetaStoreIOError { eventLogIsDirectory, couldNotCreateEventLog, eventLogUnavailable };
std::string_view toRaw(BetaStoreIOError error);
// An Error whose message names the case.
Error makeError(BetaStoreIOError error);

// The JSON-lines event log on disk: one event per line, owner read and write only.
//
// What survives a power loss: every append that succeeded is durable (the line is written, then
// the file and its folder are fsynced, before `append` returns), so an event recorded without a
// persistence warning is never lost. A rewrite (repair, retention, deletion) replaces the whole
// file atomically: afterwards the log holds the old content or the new, never a mix, never an
// older copy once the rewrite returned. An append cut short may leave a torn last line, which the
// next load drops and repairs. Whatever a launch loads it makes durable first (a process killed
// between its write and its sync leaves lines no disk holds yet), so what was shown once never
// goes back to an older copy. Opening removes the temp files of rewrites a crash interrupted.
//
// "Open" means the file has been checked (a plain file, mode 600, one that opens for appending)
// and appends may go to it; each append opens the path with O_APPEND again, so a log replaced or
// removed behind our back is never written through a stale descriptor.
class EventLogFile {
  public:
    EventLogFile(FileSystem& fs, std::string path);

    const std::string& path() const { return path_; }
    bool isOpen() const { return open_; }

    // Creates the folder and an empty file (600) when missing, checks what stands at the path,
    // sets its permissions to 600, opens it for appending and makes its content durable.
    Status openAtEnd();
    void close() { open_ = false; }
    // Appends bytes, opening the log first when it is closed. A failed append leaves the file
    // incomplete: short of that event, and perhaps ending in a torn line. The next append then
    // starts on a fresh line (a blank line is skipped when the log is read), so one torn line
    // never takes the next event with it; a store whose memory holds the whole log rewrites it
    // instead, which also puts the missing events back.
    Status append(std::string_view bytes);
    bool isIncomplete() const { return incomplete_; }
    // The file may end without its line feed (found so at load): treat it as after a failed append.
    void markIncomplete() { incomplete_ = true; }
    // The file holds lines that must never be added to (a deletion could not remove it): appends
    // are refused until `rewrite` replaces it.
    void markStale() { stale_ = true; }
    bool isStale() const { return stale_; }
    // The file was removed: nothing of it is left to repair.
    void forget() {
        open_ = false;
        incomplete_ = false;
        stale_ = false;
    }
    // Replaces the whole content atomically (temp file in the same folder, fsync, rename over,
    // fsync the folder). Empty content removes the file instead. Leaves the log open on success
    // (closed after a removal).
    Status rewrite(std::string_view content);

    struct Parsed {
        std::vector<BetaEvent> events;
        std::size_t discarded = 0;
        // The last line had no line feed: a torn append, or a file edited by hand.
        bool missingFinalLineFeed = false;
        // The earliest time among `events`.
        std::optional<Date> oldest;
    };
    // Splits at line feeds (blank pieces skipped), decodes each line and drops, counting them,
    // the lines that do not decode and the obsolete kinds observationRecorded and historyDeleted.
    // Lines in the exact form we write are decoded in place, straight into the list; any other
    // line goes to the tolerant reader.
    static Parsed parse(std::string_view content);

  private:
    FileSystem& fs_;
    std::string path_;
    bool open_ = false;
    bool incomplete_ = false;
    bool stale_ = false;
};

}  // namespace lumivex
