#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace lumivex::testing {

// A fresh folder of the test's own under /tmp, named `<name>-XXXXXX` (short enough for a socket
// path), removed with all it holds when the test is done. `path` is empty if it could not be made.
struct TempFolder {
    std::string path;

    explicit TempFolder(const std::string& name = "lumivex-test") {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes a file of the folder (empty by default) and returns its path.
    std::string file(const std::string& name, const std::string& content = "") const {
        const std::string p = path + "/" + name;
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, content.data(), content.size());
            ::close(fd);
        }
        return p;
    }
};

}  // namespace lumivex::testing
