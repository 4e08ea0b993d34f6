#include "lumivex/desktop/linux/atspi/LinuxPermissionServices.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "lumivex/desktop/linux/atspi/LinuxBrowserScripting.h"

namespace lumivex {

namespace {

std::vector<std::string> xdgDataFolders() {
    std::vector<std::string> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/') {
        folders.emplace_back(home);
    } else if (const char* user = std::getenv("HOME"); user && *user == '/') {
        folders.push_back(std::string(user) + "/.local/share");
    }
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* env = std::getenv("XDG_DATA_DIRS"); env && *env) dirs = env;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string folder = dirs.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

// A desktop file id names one file in an applications folder: no separators, no way up.
bool isPlainIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255 || id.front() == '.') return false;
    for (const char c : id) {
        if (c == '/' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

}  // namespace

LinuxPermissionServices::LinuxPermissionServices(const Workspace& workspace, DesktopSession session,
                                                 std::vector<std::string> dataFolders)
    : workspace_(workspace),
      session_(session),
      dataFolders_(dataFolders.empty() ? xdgDataFolders() : std::move(dataFolders)) {}

bool LinuxPermissionServices::applicationInstalled(std::string_view bundleIdentifier) {
    if (!isPlainIdentifier(bundleIdentifier)) return false;
    for (const auto& folder : dataFolders_) {
        const std::string path =
            folder + "/applications/" + std::string(bundleIdentifier) + ".desktop";
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    }
    return false;
}

bool LinuxPermissionServices::applicationRunning(std::string_view bundleIdentifier) {
    for (const auto& app : workspace_.runningApplications()) {
        if (!app.terminated && app.bundleIdentifier == bundleIdentifier) return true;
    }
    return false;
}

bool LinuxPermissionServices::applicationFinishedLaunching(std::string_view bundleIdentifier) {
    for (const auto& app : workspace_.runningApplications()) {
        if (!app.terminated && app.finishedLaunching && app.bundleIdentifier == bundleIdentifier) {
            return true;
        }
    }
    return false;
}

bool LinuxPermissionServices::openApplicationInBackground(std::string_view, TimeInterval) {
    return false;
}

TimeInterval LinuxPermissionServices::elapsed() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LinuxPermissionServices::sleep(TimeInterval seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 60.0)));
}

std::optional<std::int32_t> LinuxPermissionServices::automationStatus(std::string_view, bool) {
    return LinuxBrowserScripting::kUnsupported;
}

bool LinuxPermissionServices::screenCapturePreflight() {
    return session_.x11;
}

bool LinuxPermissionServices::openAddress(std::string_view) {
    return false;
}

}  // namespace lumivex
