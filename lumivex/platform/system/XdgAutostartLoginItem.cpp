#include "lumivex/platform/system/XdgAutostartLoginItem.h"

#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

bool controlCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// A string value of a desktop entry writes a backslash as two.
std::string escapeValue(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(FileSystem& fileSystem,
                                             std::vector<std::string> command)
    : files_(fileSystem), command_(std::move(command)) {}

std::string XdgAutostartLoginItem::path() const {
    return files_.configHome() + "/autostart/lumivex.desktop";
}

std::optional<std::string> XdgAutostartLoginItem::quoteArgument(const std::string& argument) {
    // An entry is UTF-8 text and has no escape for other bytes: a path that is not UTF-8 cannot
    // be written into one.
    if (!text::isValidUtf8(argument)) return std::nullopt;
    static const std::string reserved = " \t\"'\\><~|&;$*?#()`";
    bool needsQuotes = argument.empty();
    std::string body;
    for (char c : argument) {
        if (controlCharacter(c)) return std::nullopt;
        if (reserved.find(c) != std::string::npos) needsQuotes = true;
        // A field code starts with a percent sign; a literal one is doubled.
        if (c == '%') {
            body += "%%";
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') body += '\\';
        body += c;
    }
    if (!needsQuotes) return body;
    return "\"" + body + "\"";
}

std::optional<std::string> XdgAutostartLoginItem::entry() const {
    if (command_.empty()) return std::nullopt;
    std::string exec;
    for (const auto& argument : command_) {
        const auto quoted = quoteArgument(argument);
        if (!quoted) return std::nullopt;
        if (!exec.empty()) exec += ' ';
        exec += *quoted;
    }
    return "[Desktop Entry]\nType=Application\nName=Lumivex\nExec=" + escapeValue(exec) +
           "\nX-GNOME-Autostart-enabled=true\n";
}

bool XdgAutostartLoginItem::enabled() const {
    const auto content = files_.read(path());
    if (!content.ok()) return false;
    // The desktop skips an entry that is not UTF-8 text: it starts nothing.
    if (!text::isValidUtf8(content.value())) return false;
    std::istringstream lines(content.value());
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
    }
    return true;
}

Status XdgAutostartLoginItem::registerItem() {
    const auto text = entry();
    if (!text) {
        for (const auto& argument : command_) {
            if (quoteArgument(argument)) continue;
            return Error{EILSEQ,
                         "the program's path cannot be written into an autostart entry "
                         "(it is not UTF-8 text, or holds a control character): " +
                             text::escapeForLog(argument)};
        }
        return Error{EINVAL, "there is no program to start"};
    }
    if (auto error = files_.createDirectories(files_.configHome() + "/autostart", 0700)) {
        return error;
    }
    return files_.writeAtomically(path(), *text, 0644);
}

Status XdgAutostartLoginItem::unregisterItem() {
    if (!files_.info(path())) return std::nullopt;
    return files_.remove(path());
}

std::optional<std::string> XdgAutostartLoginItem::runningProgram() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return std::nullopt;
    path.resize(static_cast<std::size_t>(n));
    return path;
}

}  // namespace lumivex
