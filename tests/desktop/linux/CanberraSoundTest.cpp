#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace lumivex
