#include <gtest/gtest.h>

#include <string>

#include "lumivex/ui/platform/IdleGlMemory.h"

// Which mappings may leave the resident set once no sky draws: only pages that can be read again
// from their file, never a page the process wrote (relocations) nor another library's.

namespace lumivex::ui {
namespace {

std::string mapping(const std::string& span, const std::string& perms, const std::string& path,
                    const std::string& anonymous = "0") {
    return span + " " + perms + " 00000000 fe:00 332525                     " + path +
           "\nSize:               1024 kB\nRss:                 512 kB\nAnonymous:" +
           std::string(14 - anonymous.size(), ' ') + anonymous +
           " kB\nVmFlags: rd ex mr mw me sd\n";
}

TEST(IdleGlMemory, OnlyTheGlDriversUnwrittenReadOnlyMappingsMayBeDropped) {
    const std::string smaps =
        mapping("7f0000000000-7f0000100000", "r-xp", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1") +
        // Relocated read-only data: pages of the process's own.
        mapping("7f0000100000-7f0000200000", "r--p", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1",
                "8292") +
        mapping("7f0000200000-7f0000210000", "rw-p", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1") +
        mapping("7f0000300000-7f0000380000", "r-xp",
                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so") +
        mapping("7f0000380000-7f0000390000", "r--p",
                "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0.0.0") +
        // A shared mapping, another library, the heap and an anonymous mapping stay.
        mapping("7f0000400000-7f0000410000", "r-xs", "/usr/lib/x86_64-linux-gnu/libglapi.so.0") +
        mapping("7f0000500000-7f0000510000", "r-xp", "/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6") +
        mapping("7f0000600000-7f0000610000", "r--p", "/home/someone/dri/notes_dri.so.txt") +
        mapping("55d000000000-55d000100000", "rw-p", "[heap]") +
        "7f0000700000-7f0000710000 r--p 00000000 00:00 0 \nAnonymous:             0 kB\n";
    EXPECT_EQ(droppableGlRanges(smaps), (std::vector<AddressRange>{{0x7f0000000000, 0x100000},
                                                                   {0x7f0000300000, 0x80000},
                                                                   {0x7f0000380000, 0x10000}}));
}

TEST(IdleGlMemory, AMappingWhosePagesAreNotAccountedForStays) {
    // No "Anonymous" line, an unreadable one, or a damaged header: nothing is dropped.
    const std::string smaps =
        "7f0000000000-7f0000100000 r-xp 00000000 fe:00 1 /usr/lib/libLLVM-15.so.1\n"
        "Rss:                 512 kB\n"
        "7f0000100000-7f0000200000 r-xp 00000000 fe:00 1 /usr/lib/libLLVM-15.so.1\n"
        "Anonymous:          many kB\n"
        "7f0000300000-7f0000200000 r-xp 00000000 fe:00 1 /usr/lib/libLLVM-15.so.1\n"
        "Anonymous:             0 kB\n"
        "garbage\n"
        "Anonymous:             0 kB\n";
    EXPECT_TRUE(droppableGlRanges(smaps).empty());
    EXPECT_TRUE(droppableGlRanges("").empty());
}

}  // namespace
}  // namespace lumivex::ui
