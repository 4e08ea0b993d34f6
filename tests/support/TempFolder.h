#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <system_error>

namespace lumivex::testing {

// A fresh folder of the test's own under /tmp, named `<name>-XXXXXX` (short enough for a socket
// path), removed with all it holds when the test is done unless it is to be kept. `path` is empty
// if it could not be made.
struct TempFolder {
    std::string path;

    explicit TempFolder(const std::string& name = "lumivex-test") { make(name); }
    // A folder shared with a child that runs the test again (a death test in the "threadsafe"
    // style): the test's own process makes it and names it in the environment variable
    // `variable`; the child finds it named there, uses it and leaves it to the parent.
    TempFolder(const std::string& name, const char* variable) {
        if (const char* given = std::getenv(variable); given && *given) {
            path = given;
            kept_ = true;
            return;
        }
        make(name);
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
    void make(const std::string& name) {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }

    bool kept_ = false;
    std::string variable_;  // names the folder to a child, while this lasts
};

}  // namespace lumivex::testing
