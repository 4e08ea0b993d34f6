#include "lumivex/platform/LoginItem.h"

#include <cerrno>
#include <sstream>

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
        return Error{EINVAL,
                     "the program's path holds a character an autostart entry cannot carry"};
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

}  // namespace lumivex
