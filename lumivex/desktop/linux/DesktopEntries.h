#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex::x11 {

// One application's .desktop entry: what the workspace reports as its identity (the desktop
// file id), name and declared category.
struct DesktopEntry {
    std::string id;    // "org.example.Editor" for …/applications/org.example.Editor.desktop
    std::string path;  // the file
    std::string name;
    std::string exec;
    std::string tryExec;
    std::string startupWMClass;
    std::vector<std::string> categories;
    bool operator==(const DesktopEntry&) const = default;
};

// The [Desktop Entry] group of a file's text; none when it has none, is not an application, or
// is marked hidden (deleted).
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);
// An Exec value split into its arguments, quotes and escapes undone and field codes removed;
// none when its quoting is broken.
std::optional<std::vector<std::string>> splitExec(std::string_view exec);
// The category the workspace declares for these Categories ("public.app-category.games" for a
// game), none for the others.
std::optional<std::string> declaredCategory(const std::vector<std::string>& categories);

// What is known of a process a window belongs to, for matching it to its entry.
struct ProcessIdentity {
    std::string instance;                  // WM_CLASS instance name
    std::string className;                 // WM_CLASS class name
    std::string executable;                // /proc/<pid>/exe
    std::vector<std::string> commandLine;  // /proc/<pid>/cmdline, first few arguments
};
ProcessIdentity processIdentity(std::int32_t pid, std::string instance, std::string className);

// The applications installed in the XDG data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS, each
// with an "applications" folder); an entry in an earlier folder hides one of the same id later.
class DesktopEntryIndex {
  public:
    // The data folders in precedence order, from the environment and its defaults.
    static std::vector<std::string> dataFolders();
    static DesktopEntryIndex load(const std::vector<std::string>& dataFolders);

    // The entry a process's window belongs to: by StartupWMClass, then a desktop file id equal
    // to the class, then the executable named by Exec or TryExec.
    const DesktopEntry* match(const ProcessIdentity& process) const;
    const DesktopEntry* byId(std::string_view id) const;
    const DesktopEntry* byPath(std::string_view path) const;
    std::size_t size() const { return entries_.size(); }

  private:
    std::vector<DesktopEntry> entries_;
};

// Whether an application with this desktop file id is installed: a regular "<id>.desktop" file in
// the "applications" folder of one of `dataFolders`. An id that is not one plain file name (a
// separator, a leading dot, a control character) is never installed.
bool isInstalled(std::string_view desktopFileId, const std::vector<std::string>& dataFolders);

// Reads one .desktop file, refusing anything but a regular file of modest size; none when it
// cannot be read or holds no application.
std::optional<DesktopEntry> readDesktopFile(const std::string& path, std::string id = {});

}  // namespace lumivex::x11
