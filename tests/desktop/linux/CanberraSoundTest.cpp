#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

#include "lumivex/desktop/linux/CanberraSound.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {
namespace {

std::size_t soundLines(const MemoryLog& log) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.rfind("sound: ", 0) == 0 ? 1 : 0;
    return n;
}

// Whatever the machine has (an audio device or none, as on CI), a sound that cannot play is
// silent: the first failure writes one line, later ones nothing, and nothing waits for audio.
TEST(CanberraSound, ASoundThatCannotPlayIsSilentWithOneLogLine) {
    MemoryLog log;
    {
        CanberraSound sound(log);
        sound.play("lumivex-no-such-sound");
        sound.play("lumivex-no-such-sound");
        sound.play("complete");
        sound.play("../../etc/passwd");
    }  // waits for the queue
    ASSERT_EQ(soundLines(log), 1u);
    EXPECT_EQ(log.lines().front().find("sound: \"lumivex-no-such-sound\" not played ("), 0u)
        << log.lines().front();
}

// The sound library's own errors stay off the terminal: on a machine without a sound card ALSA
// would write its "ALSA lib …" lines to stderr as the device is opened; the log's one line says it.
TEST(CanberraSound, TheSoundLibrarysErrorsStayOffTheTerminal) {
    testing::TempFolder folder{"lumivex-sound"};
    const std::string path = folder.path + "/stderr";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    dup2(fileno(file), STDERR_FILENO);
    MemoryLog log;
    {
        CanberraSound sound(log);
        sound.play("complete");
        sound.play("complete");
    }  // waits for the queue
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    EXPECT_EQ(written.str().find("ALSA lib"), std::string::npos) << written.str();
    EXPECT_LE(soundLines(log), 1u);
}

}  // namespace
}  // namespace lumivex
