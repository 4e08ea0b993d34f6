#include "lumivex/desktop/linux/DesktopEntries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "lumivex/platform/text/Text.h"

namespace lumivex::x11 {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;
constexpr std::size_t kMaxEntries = 8192;
constexpr std::size_t kMaxCommandLineArguments = 4;
constexpr std::size_t kMaxCommandLineBytes = 8192;

// The value escapes of the desktop entry format: \s \n \t \r \\.
std::string unescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

std::string basename(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Programs that run other programs: their name says nothing of the application.
bool isLauncher(std::string_view name) {
    // "python3.11" is "python3" is "python".
    while (!name.empty() &&
           (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.')) {
        name.remove_suffix(1);
    }
    static const std::set<std::string, std::less<>> launchers{
        "env",  "sh",   "bash", "dash",    "python", "perl", "ruby",    "node",
        "java", "mono", "wine", "flatpak", "snap",   "gjs",  "electron"};
    return launchers.contains(name);
}

// The program an Exec line runs: its first argument after `env` and its assignments, or the
// script an interpreter is given.
std::string execProgram(std::string_view exec) {
    auto args = splitExec(exec);
    if (!args) return {};
    for (const auto& arg : *args) {
        const std::string name = basename(arg);
        if (isLauncher(name) || arg.find('=') != std::string::npos || text::startsWith(arg, "-")) {
            continue;
        }
        return name;
    }
    return {};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return !a.empty() && text::asciiLowercase(a) == text::asciiLowercase(b);
}

std::string readSmallFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string data(limit, '\0');
    in.read(data.data(), static_cast<std::streamsize>(limit));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

}  // namespace

std::optional<std::vector<std::string>> splitExec(std::string_view exec) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                current += exec[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inArgument) args.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%') current += '%';
            // Every other field code (%f %u %F %U %i %c %k and the deprecated ones) expands to
            // nothing when nothing is opened.
        } else {
            current += c;
        }
    }
    if (quoted) return std::nullopt;
    if (inArgument && !current.empty()) args.push_back(std::move(current));
    return args;
}

std::optional<DesktopEntry> parseDesktopEntry(std::string_view textView) {
    DesktopEntry entry;
    bool inGroup = false;
    bool sawGroup = false;
    std::string type;
    bool hidden = false;
    for (const auto& rawLine : text::split(textView, '\n', /*keepEmpty=*/false)) {
        const std::string line = text::trim(rawLine);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = text::trim(std::string_view(line).substr(0, equals));
        const std::string value = text::sanitizeUtf8(
            unescapeValue(text::trim(std::string_view(line).substr(equals + 1))));
        if (key == "Type") {
            type = value;
        } else if (key == "Name") {
            entry.name = value;
        } else if (key == "Exec") {
            entry.exec = value;
        } else if (key == "TryExec") {
            entry.tryExec = value;
        } else if (key == "StartupWMClass") {
            entry.startupWMClass = value;
        } else if (key == "Categories") {
            entry.categories = text::split(value, ';', /*keepEmpty=*/false);
        } else if (key == "Hidden") {
            hidden = value == "true";
        }
    }
    if (!sawGroup || hidden || type != "Application") return std::nullopt;
    return entry;
}

std::optional<std::string> declaredCategory(const std::vector<std::string>& categories) {
    static const std::map<std::string, std::string, std::less<>> games{
        {"ActionGame", "action-games"},
        {"AdventureGame", "adventure-games"},
        {"ArcadeGame", "arcade-games"},
        {"BoardGame", "board-games"},
        {"BlocksGame", "puzzle-games"},
        {"CardGame", "card-games"},
        {"KidsGame", "kids-games"},
        {"LogicGame", "puzzle-games"},
        {"RolePlaying", "role-playing-games"},
        {"Shooter", "action-games"},
        {"Simulation", "simulation-games"},
        {"SportsGame", "sports-games"},
        {"StrategyGame", "strategy-games"}};
    const auto has = [&](std::string_view c) {
        return std::find(categories.begin(), categories.end(), c) != categories.end();
    };
    if (has("Game")) {
        for (const auto& c : categories) {
            if (auto it = games.find(c); it != games.end()) {
                return "public.app-category." + it->second;
            }
        }
        return std::string("public.app-category.games");
    }
    if (has("News")) return std::string("public.app-category.news");
    return std::nullopt;
}

ProcessIdentity processIdentity(std::int32_t pid, std::string instance, std::string className) {
    ProcessIdentity p;
    p.instance = std::move(instance);
    p.className = std::move(className);
    if (pid <= 0) return p;
    const std::string base = "/proc/" + std::to_string(pid);
    std::error_code error;
    const auto exe = std::filesystem::read_symlink(base + "/exe", error);
    if (!error) p.executable = exe.string();
    const std::string cmdline = readSmallFile(base + "/cmdline", kMaxCommandLineBytes);
    for (const auto& arg : text::split(cmdline, '\0', /*keepEmpty=*/false)) {
        if (p.commandLine.size() == kMaxCommandLineArguments) break;
        p.commandLine.push_back(text::sanitizeUtf8(arg));
    }
    return p;
}

std::optional<DesktopEntry> readDesktopFile(const std::string& path, std::string id) {
    if (!text::endsWith(path, ".desktop")) return std::nullopt;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes) return std::nullopt;
    auto entry = parseDesktopEntry(readSmallFile(path, kMaxFileBytes));
    if (!entry) return std::nullopt;
    entry->path = path;
    entry->id = id.empty() ? basename(path).substr(0, basename(path).size() - 8) : std::move(id);
    return entry;
}

std::vector<std::string> DesktopEntryIndex::dataFolders() {
    std::vector<std::string> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home == '/') {
        folders.emplace_back(home);
    } else if (const char* h = std::getenv("HOME"); h && *h == '/') {
        folders.push_back(std::string(h) + "/.local/share");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (auto& folder : text::split(list, ':', /*keepEmpty=*/false)) {
        if (!folder.empty() && folder[0] == '/') folders.push_back(std::move(folder));
    }
    return folders;
}

bool isInstalled(std::string_view id, const std::vector<std::string>& dataFolders) {
    if (id.empty() || id.size() > 255 || id.front() == '.') return false;
    for (const char c : id) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    for (const auto& folder : dataFolders) {
        const std::string path = folder + "/applications/" + std::string(id) + ".desktop";
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return true;
    }
    return false;
}

DesktopEntryIndex DesktopEntryIndex::load(const std::vector<std::string>& dataFolders) {
    DesktopEntryIndex index;
    std::set<std::string, std::less<>> seen;
    for (const auto& folder : dataFolders) {
        const std::filesystem::path root = std::filesystem::path(folder) / "applications";
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            root, std::filesystem::directory_options::skip_permission_denied, error);
        if (error) continue;
        for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error || index.entries_.size() >= kMaxEntries) break;
            if (it.depth() > 4) {
                it.disable_recursion_pending();
                continue;
            }
            const auto& path = it->path();
            if (path.extension() != ".desktop") continue;
            // The desktop file id: the path below "applications", '/' turned into '-'.
            std::string id = std::filesystem::relative(path, root, error).string();
            if (error) continue;
            std::replace(id.begin(), id.end(), '/', '-');
            id.resize(id.size() - 8);
            if (!seen.insert(id).second) continue;  // an earlier folder's entry wins
            if (auto entry = readDesktopFile(path.string(), id)) {
                index.entries_.push_back(std::move(*entry));
            }
        }
    }
    return index;
}

const DesktopEntry* DesktopEntryIndex::match(const ProcessIdentity& process) const {
    for (const auto& e : entries_) {
        if (!e.startupWMClass.empty() &&
            (e.startupWMClass == process.className || e.startupWMClass == process.instance)) {
            return &e;
        }
    }
    for (const auto& e : entries_) {
        if (equalsIgnoringCase(e.id, process.className) ||
            equalsIgnoringCase(e.id, process.instance)) {
            return &e;
        }
    }
    std::vector<std::string> programs;
    if (!process.executable.empty()) programs.push_back(basename(process.executable));
    for (std::size_t i = 0; i < process.commandLine.size() && i < 2; ++i) {
        // The second argument names the script an interpreter runs.
        if (i == 1 && !isLauncher(basename(process.commandLine[0]))) break;
        programs.push_back(basename(process.commandLine[i]));
    }
    std::erase_if(programs, [](const std::string& p) { return p.empty() || isLauncher(p); });
    if (programs.empty()) return nullptr;
    for (const auto& e : entries_) {
        const std::string program = execProgram(e.exec);
        const std::string tried = basename(e.tryExec);
        for (const auto& p : programs) {
            if ((!program.empty() && program == p) || (!tried.empty() && tried == p)) {
                return &e;
            }
        }
    }
    return nullptr;
}

const DesktopEntry* DesktopEntryIndex::byPath(std::string_view path) const {
    for (const auto& e : entries_) {
        if (e.path == path) return &e;
    }
    return nullptr;
}

const DesktopEntry* DesktopEntryIndex::byId(std::string_view id) const {
    for (const auto& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

}  // namespace lumivex::x11
