#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <system_error>

namespace lumivex::testing {

// A fresh folder of the test's or benchmark's own under /tmp, named `<name>-XXXXXX` (short
// enough for a socket path), removed with all it holds when it is done unless it is to be kept.
// `path` is empty if it could not be made.
struct TempFolder {
    std::string path;

    explicit TempFolder(const std::string& name = "lumivex-test") { make("/tmp", name); }
    // A folder shared with another process through the environment variable `variable`. When the
    // variable names a folder (made by the parent of a death test in the "threadsafe" style, or
    // by the script that runs a benchmark), that folder is used and left to whoever made it;
    // otherwise a fresh one is made, named in the variable for the children, and removed.
    TempFolder(const std::string& name, const char* variable) {
        if (const char* given = std::getenv(variable); given && *given) {
            path = given;
            kept_ = true;
            return;
        }
        make("/tmp", name);
        if (!path.empty()) {
            variable_ = variable;
            ::setenv(variable, path.c_str(), 1);
        }
    }
    ~TempFolder() {
        if (!variable_.empty()) ::unsetenv(variable_.c_str());
        if (path.empty() || kept_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // A fresh folder made under `base` rather than /tmp (on the disk a benchmark measures, say).
    static TempFolder under(const std::string& base, const std::string& name) {
        return TempFolder(Under{}, base, name);
    }

    // Leaves the folder with all it holds in place when this goes away (a failed run's files,
    // to be looked at).
    void keep() { kept_ = true; }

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

  private:
    struct Under {};
    TempFolder(Under, const std::string& base, const std::string& name) { make(base, name); }

    void make(const std::string& base, const std::string& name) {
        std::string pattern = base + "/" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }

    bool kept_ = false;
    std::string variable_;  // names the folder to a child, while this lasts
};

}  // namespace lumivex::testing
