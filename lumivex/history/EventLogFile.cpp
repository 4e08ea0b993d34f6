#include "lumivex/history/EventLogFile.h"

#include <cerrno>

namespace lumivex {

std::string_view toRaw(BetaStoreIOError error) {
    switch (error) {
        case BetaStoreIOError::eventLogIsDirectory:
            return "eventLogIsDirectory";
        case BetaStoreIOError::couldNotCreateEventLog:
            return "couldNotCreateEventLog";
        case BetaStoreIOError::eventLogUnavailable:
            return "eventLogUnavailable";
    }
    return "eventLogUnavailable";
}

Error makeError(BetaStoreIOError error) {
    const int code = error == BetaStoreIOError::eventLogIsDirectory ? EISDIR : EIO;
    return Error{code, std::string(toRaw(error))};
}

EventLogFile::EventLogFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    // Rewrites a crash cut short leave their temp files, each as large as the log.
    removeLeftoverTempFiles(fs_, path_);
}

Status EventLogFile::openAtEnd() {
    close();
    // A failure here shows up below as a file that cannot be created.
    (void)fs_.createDirectories(parentPath(path_));
    if (!fs_.exists(path_) && fs_.createFile(path_, 0600)) {
        return makeError(BetaStoreIOError::couldNotCreateEventLog);
    }
    const auto info = fs_.info(path_);
    if (!info || info->isDirectory) return makeError(BetaStoreIOError::eventLogIsDirectory);
    // Only a plain file: appending through a link or to a pipe is not ours to do.
    if (!info->isRegular) return makeError(BetaStoreIOError::eventLogUnavailable);
    if (auto e = fs_.setPermissions(path_, 0600)) return e;
    // Opened for appending once here, so a log we may read but not write is reported now, not at
    // the first event.
    if (auto e = fs_.openForAppend(path_)) return e;
    // What a process that died before its sync left behind is read and shown at launch: make it
    // durable, so a power cut cannot take it back later.
    (void)fs_.sync(path_);
    open_ = true;
    return std::nullopt;
}

Status EventLogFile::append(std::string_view bytes) {
    if (stale_) return makeError(BetaStoreIOError::eventLogUnavailable);
    if (!open_) {
        if (auto e = openAtEnd()) {
            incomplete_ = true;
            return e;
        }
    }
    Status error;
    if (incomplete_) {
        std::string afresh = "\n";
        afresh += bytes;
        error = fs_.append(path_, afresh, 0600);
    } else {
        error = fs_.append(path_, bytes, 0600);
    }
    // Durable before the event counts as recorded.
    if (!error) error = fs_.sync(path_);
    incomplete_ = error.has_value();
    return error;
}

Status EventLogFile::rewrite(std::string_view content) {
    close();
    if (content.empty()) {
        if (fs_.exists(path_)) {
            if (auto e = fs_.remove(path_)) return e;
        }
        incomplete_ = false;
        stale_ = false;
        return std::nullopt;
    }
    (void)fs_.createDirectories(parentPath(path_));
    if (auto e = fs_.writeAtomically(path_, content, 0600)) return e;
    incomplete_ = false;
    stale_ = false;
    if (auto e = fs_.setPermissions(path_, 0600)) return e;
    return openAtEnd();
}

EventLogFile::Parsed EventLogFile::parse(std::string_view content) {
    Parsed parsed;
    parsed.missingFinalLineFeed = !content.empty() && content.back() != '\n';
    parsed.events.reserve(content.size() / 150 + 1);
    const auto obsolete = [](BetaEventKind kind) {
        return kind == BetaEventKind::observationRecorded || kind == BetaEventKind::historyDeleted;
    };
    std::size_t start = 0;
    while (start < content.size()) {
        if (content[start] == '\n') {
            ++start;
            continue;
        }
        // Lines in our own form are read in place; any other goes to the tolerant reader.
        auto& event = parsed.events.emplace_back();
        if (const auto length = readCanonicalEventLine(content.substr(start), event)) {
            start += length;
            if (obsolete(event.kind)) {
                parsed.events.pop_back();
                ++parsed.discarded;
            } else if (!parsed.oldest || event.at < *parsed.oldest) {
                parsed.oldest = event.at;
            }
            continue;
        }
        parsed.events.pop_back();
        auto end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        auto tolerant = parseEventLine(content.substr(start, end - start));
        start = end + 1;
        if (!tolerant || obsolete(tolerant->kind)) {
            ++parsed.discarded;
            continue;
        }
        if (!parsed.oldest || tolerant->at < *parsed.oldest) parsed.oldest = tolerant->at;
        parsed.events.push_back(std::move(*tolerant));
    }
    return parsed;
}

}  // namespace lumivex
