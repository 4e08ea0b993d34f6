#include "lumivex/ui/platform/IdleGlMemory.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>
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
    bool candidate = false;  // a GL library's, private and not writable
    bool ownPages = false;   // holds an anonymous page
};

std::optional<Mapping> header(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string span, perms, offset, device, inode, path;
    if (!(in >> span >> perms >> offset >> device >> inode)) return std::nullopt;
    std::getline(in >> std::ws, path);
    const auto dash = span.find('-');
    if (dash == std::string::npos || perms.size() != 4) return std::nullopt;
    const auto start = hex(std::string_view(span).substr(0, dash));
    const auto end = hex(std::string_view(span).substr(dash + 1));
    if (!start || !end || *end <= *start) return std::nullopt;
    Mapping m;
    m.range = {*start, *end - *start};
    m.candidate = perms[1] != 'w' && perms[3] == 'p' && isGlLibrary(path);
    return m;
}

}  // namespace

std::vector<AddressRange> droppableGlRanges(std::string_view smaps) {
    std::vector<AddressRange> out;
    std::optional<Mapping> current;
    const auto close = [&] {
        if (current && current->candidate && !current->ownPages) out.push_back(current->range);
        current.reset();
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
            if (!current) continue;
            if (line.starts_with("Anonymous:")) {
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                // Unreadable counts as pages of its own: such a mapping is left alone.
                current->ownPages = !value.starts_with("0 ");
            }
            continue;
        }
        close();
        current = header(line);
        // Until its "Anonymous" line says otherwise: a mapping without one is left alone.
        if (current) current->ownPages = true;
    }
    close();
    return out;
}

void releaseIdleGlMemory() {
#if defined(__linux__)
    {
        std::ifstream file("/proc/self/smaps");
        std::ostringstream text;
        if (file) text << file.rdbuf();
        for (const auto& range : droppableGlRanges(text.str())) {
            madvise(reinterpret_cast<void*>(range.start), range.length, MADV_DONTNEED);
        }
    }
    // Last, so the copy of the mappings read above (a megabyte) goes back too.
    malloc_trim(0);
#endif
}

void glSurfaceCreated() {
    ++liveSurfaces;
}

void glSurfaceDestroyed() {
    if (liveSurfaces > 0) --liveSurfaces;
    if (liveSurfaces > 0 || !QCoreApplication::instance()) return;
    QTimer::singleShot(kSettleMilliseconds, QCoreApplication::instance(), [] {
        if (liveSurfaces == 0) QThreadPool::globalInstance()->start(releaseIdleGlMemory);
    });
}

void releaseIdleMemoryLater() {
    if (!QCoreApplication::instance()) return;
    QTimer::singleShot(kSettleMilliseconds, QCoreApplication::instance(), [] {
        const bool glIdle = liveSurfaces == 0;
        QThreadPool::globalInstance()->start([glIdle] {
            if (glIdle) {
                releaseIdleGlMemory();
                return;
            }
#if defined(__linux__)
            malloc_trim(0);
#endif
        });
    });
}

}  // namespace lumivex::ui
