// A signal that ends the app in the middle of a settings rewrite: the rewrite's temporary file
// goes with the process, and the settings file is the old or the new one, whole. The app runs in
// a child process (the signal guard is process-wide), stopped by the test as soon as a temporary
// file is made (the test watches the folder), so the signal always lands within a rewrite.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lumivex/platform/loop/ProcessSignalGuard.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/UserDefaults.h"

namespace lumivex {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> tempFilesIn(const fs::path& folder, const std::string& target) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (isAtomicWriteTempName(name, target)) out.push_back(name);
    }
    return out;
}

TEST(SignalCleanup, ASignalDuringASettingsRewriteLeavesNoTemporaryFile) {
    char pattern[] = "/tmp/lumivex-signal-cleanup-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const std::string settings = (folder / "lumivex.json").string();

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // The app: the guard installed, and the settings rewritten again and again.
            PosixSignalGuard::shared().install({});
            PosixFileSystem files;
            FileDefaults defaults(files, settings);
            const std::string large(4 * 1024 * 1024, 'x');
            for (int i = 0;; ++i) defaults.setString("note", large + std::to_string(i % 2));
        }
        ASSERT_GT(child, 0);
        // Whatever happens below, the child does not outlive the test.
        struct Reaper {
            pid_t pid;
            ~Reaper() {
                if (pid <= 0) return;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        } reap{child};
        // Stopped just after a rewrite made its temporary file, while the file is there.
        bool caught = false;
        for (int tries = 0; !caught && tries < 100; ++tries) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 30'000) != 1) break;
            alignas(inotify_event) char events[4096];
            if (::read(watch, events, sizeof events) <= 0) break;
            ::kill(child, SIGSTOP);
            int status = 0;
            ::waitpid(child, &status, WUNTRACED);
            caught = !tempFilesIn(folder, "lumivex.json").empty();
            if (!caught) ::kill(child, SIGCONT);
        }
        ::close(watch);
        ASSERT_TRUE(caught) << "no rewrite was seen under way";
        ::kill(child, signal);
        ::kill(child, SIGCONT);
        int status = 0;
        ::waitpid(child, &status, 0);
        reap.pid = 0;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);

        EXPECT_EQ(tempFilesIn(folder, "lumivex.json"), std::vector<std::string>{});
        if (fs::exists(settings)) {
            std::ifstream in(settings);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            EXPECT_TRUE(json::parse(text).has_value()) << "the settings file is not whole";
        }
        for (const auto& name : tempFilesIn(folder, "lumivex.json")) fs::remove(folder / name);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace lumivex
