#include "lumivex/desktop/linux/SessionBusAddress.h"

#include <sys/stat.h>

#include <cstdlib>

namespace lumivex::dbus {

std::string sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        return address;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string path = std::string(runtime) + "/bus";
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + path;
    }
    return {};
}

}  // namespace lumivex::dbus
