#include "lumivex/ui/platform/IdleGlMemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace lumivex::ui {

namespace {

constexpr int kSettleMilliseconds = 3000;
int liveSurfaces = 0;
int latestRelease = 0;

bool isGlLibrary(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (path.find("/dri/") != std::string_view::npos && file.ends_with("_dri.so")) return true;
    for (std::string_view prefix : {"libLLVM", "libGLX_mesa.so", "libglapi.so", "libgallium"}) {
        if (file.starts_with(prefix)) return true;
    }
    return false;
}

std::optional<std::uintptr_t> hex(std::string_view text) {
    std::uintptr_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One mapping's header line: "start-end perms offset device inode [path]".
struct Mapping {
    AddressRange range;
    std::string perms;
    std::string inode;
    std::string path;
    bool ownPages = true;  // holds an anonymous page, or nothing says it doesn't

    // Private and not writable: every page the process did not write is its file's.
    bool privateReadOnly() const { return perms[1] != 'w' && perms[3] == 'p'; }
};

// Reads a header line into `m`; false for a line that isn't one.
bool header(std::string_view line, Mapping& m) {
    std::istringstream in{std::string(line)};
    std::string span, offset, device;
    m = Mapping{};
    if (!(in >> span >> m.perms >> offset >> device >> m.inode)) return false;
    std::getline(in >> std::ws, m.path);
    const auto dash = span.find('-');
    if (dash == std::string::npos || m.perms.size() != 4) return false;
    const auto start = hex(std::string_view(span).substr(0, dash));
    const auto end = hex(std::string_view(span).substr(dash + 1));
    if (!start || !end || *end <= *start) return false;
    m.range = {*start, *end - *start};
    return true;
}

// Calls `take` with every mapping of `smaps` whose header line reads, once its fields are read.
template <typename Take>
void forEachMapping(std::string_view smaps, Take take) {
    Mapping current;
    bool open = false;  // `current` holds a mapping whose fields follow
    const auto close = [&] {
        if (open) take(current);
        open = false;
    };
    while (!smaps.empty()) {
        const auto newline = smaps.find('\n');
        const std::string_view line = smaps.substr(0, newline);
        smaps.remove_prefix(newline == std::string_view::npos ? smaps.size() : newline + 1);
        if (line.empty()) continue;
        const auto colon = line.find(':');
        const auto space = line.find(' ');
        // Field lines ("Rss:      12 kB") have their colon before any blank; header lines
        // start with the address span.
        if (colon != std::string_view::npos && (space == std::string_view::npos || colon < space)) {
            if (!open) continue;
            if (line.starts_with("Anonymous:")) {
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                // Unreadable counts as pages of its own: such a mapping is left alone.
                current.ownPages = !value.starts_with("0 ");
            }
            continue;
        }
        close();
        open = header(line, current);
    }
    close();
}

// /proc/self/smaps, or nothing when it can't be read whole within `limit` bytes.
std::optional<std::string> readSmaps(std::size_t limit) {
    std::ifstream file("/proc/self/smaps", std::ios::binary);
    if (!file) return std::nullopt;
    std::string text;
    std::string chunk(64 * 1024, '\0');
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
        if (text.size() > limit) return std::nullopt;
    }
    if (!file.eof()) return std::nullopt;
    return text;
}

// A few hundred mappings make well under a megabyte; more than this is not a process of ours.
constexpr std::size_t kSmapsLimit = 32 * 1024 * 1024;

// A file's: a path, not a name in brackets ([heap], [stack], [vdso], [anon:…]), nor a device (a
// private mapping of /dev/zero is anonymous memory) nor a file gone from its folder (a memfd or a
// deleted shared-memory file keeps its pages in memory only).
bool ofAFile(const Mapping& m) {
    return m.inode != "0" && m.path.starts_with('/') && !m.path.starts_with("/dev/") &&
           !m.path.ends_with(" (deleted)");
}

// Every page the file's: private, not writable, none of it written by the process.
bool readAgainFromItsFile(const Mapping& m) {
    return m.privateReadOnly() && !m.ownPages && ofAFile(m);
}

}  // namespace

std::vector<AddressRange> droppableGlRanges(std::string_view smaps) {
    return idleRanges(smaps).gl;
}

std::vector<AddressRange> fileBackedRanges(std::string_view smaps) {
    return idleRanges(smaps).fileBacked;
}

IdleRanges idleRanges(std::string_view smaps) {
    IdleRanges out;
    forEachMapping(smaps, [&](const Mapping& m) {
        if (!m.privateReadOnly() || m.ownPages) return;
        if (isGlLibrary(m.path)) out.gl.push_back(m.range);
        if (readAgainFromItsFile(m)) out.fileBacked.push_back(m.range);
    });
    return out;
}

void releaseIdleMemory(IdleMemory what) {
#if defined(__linux__)
    // One reading of the mappings chooses both sets; the file-backed ones hold the GL driver's.
    const auto smaps =
        what.glDriver || what.files ? readSmaps(kSmapsLimit) : std::optional<std::string>();
    if (smaps) {
        const IdleRanges ranges = idleRanges(*smaps);
#if defined(MADV_PAGEOUT)
        if (what.files) {
            // The kernel takes back what only this process maps and leaves what it can't (pages
            // shared with another process, locked ones); a kernel before Linux 5.4 doesn't know
            // the advice (EINVAL). Either way every page stays valid: there is nothing to report.
            for (const auto& range : ranges.fileBacked) {
                (void)madvise(reinterpret_cast<void*>(range.start), range.length, MADV_PAGEOUT);
            }
        }
#endif
        // Then every page of those mappings leaves this process's resident set, those that other
        // programs map too (the toolkit's and the C library's code, most of what the page-out
        // leaves) included: they stay in memory for the others. No page there was written by
        // this process, so each is read again from its file, or found in memory, when next used.
        for (const auto& range : what.files ? ranges.fileBacked : ranges.gl) {
            (void)madvise(reinterpret_cast<void*>(range.start), range.length, MADV_DONTNEED);
        }
    }
    // Last, so the copy of the mappings read above (a megabyte) goes back too.
    malloc_trim(0);
#else
    (void)what;
#endif
}

void glSurfaceCreated() {
    ++liveSurfaces;
}

namespace {

// The window whose close asked for a release, until the release runs.
QPointer<const QWidget> closedWindow;
bool windowClosed = false;

// Asks for one release a few seconds from now, in place of any asked for before: the last surface
// gone and the window closed are one release, with one reading of the mappings, not two at once.
void releaseLater() {
    const int request = ++latestRelease;
    QTimer::singleShot(kSettleMilliseconds, QCoreApplication::instance(), [request] {
        // A later close or surface gone asks again, once its own views have gone too.
        if (request != latestRelease) return;
        const bool glIdle = liveSurfaces == 0;
        // Shown again meanwhile, the window is using those pages.
        const bool closed = windowClosed && (!closedWindow || !closedWindow->isVisible());
        const bool windowAsked = windowClosed;
        windowClosed = false;
        closedWindow = nullptr;
        // A sky alone asked, and one draws again: nothing is idle.
        if (!glIdle && !windowAsked) return;
        const IdleMemory what{.glDriver = glIdle, .files = closed};
        QThreadPool::globalInstance()->start([what] { releaseIdleMemory(what); });
    });
}

}  // namespace

void glSurfaceDestroyed() {
    if (liveSurfaces > 0) --liveSurfaces;
    if (liveSurfaces > 0 || !QCoreApplication::instance()) return;
    releaseLater();
}

void releaseIdleMemoryLater(const QWidget* window) {
    if (!QCoreApplication::instance()) return;
    windowClosed = true;
    closedWindow = window;
    releaseLater();
}

}  // namespace lumivex::ui
