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

// What may go back to the kernel once the window has closed: pages every one of which can be read
// again from its file. A page the process wrote, a writable mapping, anonymous memory, a device, a
// file gone from its folder (a memfd keeps its pages in memory only) and the kernel's own mappings
// stay; a path with blanks is read whole.
TEST(IdleGlMemory, OnlyUnwrittenReadOnlyPagesOfAFileMayGoBackToTheKernel) {
    const std::string smaps =
        mapping("55d000000000-55d000001000", "r--p", "/usr/bin/lumivex") +
        mapping("55d000001000-55d000300000", "r-xp", "/usr/bin/lumivex") +
        // Relocated read-only data: pages of the process's own.
        mapping("55d000300000-55d000310000", "r--p", "/usr/bin/lumivex", "64") +
        mapping("55d000310000-55d000320000", "rw-p", "/usr/bin/lumivex") +
        mapping("55d000400000-55d000500000", "rw-p", "[heap]") +
        mapping("7f0000000000-7f0000002000", "r--p", "/home/some one/My Fonts/Noto Sans.ttf") +
        mapping("7f0000010000-7f0000020000", "r--p", "/tmp/old build/liblumivex.so (deleted)") +
        mapping("7f0000020000-7f0000030000", "r--p", "/memfd:wayland-cursor (deleted)") +
        mapping("7f0000030000-7f0000040000", "r--p", "/dev/zero") +
        mapping("7f0000040000-7f0000050000", "r--s", "/usr/share/fonts/cache.db") +
        mapping("7f0000050000-7f0000060000", "rw-s", "/dev/shm/xcb-shm") +
        mapping("7f0000060000-7f0000070000", "r-xp", "/usr/lib/libQt6Core.so.6") +
        "7f0000070000-7f0000080000 r--p 00000000 00:00 0 \nAnonymous:             0 kB\n" +
        "7f0000080000-7f0000090000 ---p 00000000 00:00 0 \nAnonymous:             0 kB\n" +
        mapping("7f0000090000-7f00000a0000", "r--p", "[anon:glibc.rtld]") +
        mapping("7ffd00000000-7ffd00021000", "rw-p", "[stack]") +
        mapping("7ffd00030000-7ffd00034000", "r--p", "[vvar]") +
        mapping("7ffd00034000-7ffd00036000", "r-xp", "[vdso]") +
        mapping("ffffffffff600000-ffffffffff601000", "--xp", "[vsyscall]");
    EXPECT_EQ(fileBackedRanges(smaps), (std::vector<AddressRange>{{0x55d000000000, 0x1000},
                                                                  {0x55d000001000, 0x2ff000},
                                                                  {0x7f0000000000, 0x2000},
                                                                  {0x7f0000060000, 0x10000}}));
}

TEST(IdleGlMemory, AFileMappingWhosePagesAreNotAccountedForStaysResident) {
    const std::string lib = " 00000000 fe:00 1 /usr/lib/libQt6Core.so.6\n";
    // /proc/self/maps alone says nothing of the pages; a count missing, unreadable or cut off,
    // a header cut short, a span backwards or not in hex: nothing goes.
    EXPECT_TRUE(fileBackedRanges("7f0000000000-7f0000100000 r-xp" + lib +
                                 "7f0000100000-7f0000200000 r-xp" + lib)
                    .empty());
    EXPECT_TRUE(fileBackedRanges("7f0000000000-7f0000100000 r-xp" + lib +
                                 "Rss:                 512 kB\n"
                                 "Anonymous:          many kB\n"
                                 "7f0000100000-7f0000200000 r-xp" +
                                 lib + "Anonymous:")
                    .empty());
    EXPECT_TRUE(fileBackedRanges("7f0000300000-7f0000200000 r-xp" + lib +
                                 "Anonymous:             0 kB\n"
                                 "7f00003g0000-7f0000400000 r-xp" +
                                 lib +
                                 "Anonymous:             0 kB\n"
                                 "7f0000400000-7f0000500000 r-xp\n"
                                 "Anonymous:             0 kB\n"
                                 "garbage\n"
                                 "Anonymous:             0 kB\n")
                    .empty());
    // The last mapping of the text counts too, with or without a final newline.
    EXPECT_EQ(fileBackedRanges("7f0000000000-7f0000001000 r-xp" + lib + "Anonymous: 0 kB"),
              (std::vector<AddressRange>{{0x7f0000000000, 0x1000}}));
}

TEST(IdleGlMemory, OneReadingChoosesTheGlDriversRangesAndTheFileBackedOnes) {
    const std::string smaps =
        mapping("55d000001000-55d000300000", "r-xp", "/usr/bin/lumivex") +
        mapping("7f0000000000-7f0000100000", "r-xp", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1") +
        mapping("7f0000100000-7f0000200000", "r--p", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1",
                "8292") +
        mapping("7f0000300000-7f0000380000", "r-xp",
                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so") +
        mapping("7f0000400000-7f0000410000", "rw-p", "[heap]");
    const IdleRanges ranges = idleRanges(smaps);
    EXPECT_EQ(ranges.gl, droppableGlRanges(smaps));
    EXPECT_EQ(ranges.fileBacked, fileBackedRanges(smaps));
    EXPECT_EQ(ranges.gl,
              (std::vector<AddressRange>{{0x7f0000000000, 0x100000}, {0x7f0000300000, 0x80000}}));
    EXPECT_EQ(ranges.fileBacked, (std::vector<AddressRange>{{0x55d000001000, 0x2ff000},
                                                            {0x7f0000000000, 0x100000},
                                                            {0x7f0000300000, 0x80000}}));
}

// Read-only data of this program, which the page-out below hands back to the kernel.
constexpr char kReadOnly[] = "pages handed back are read again from their file";

TEST(IdleGlMemory, PagesHandedBackAreReadAgainFromTheirFilesWhenUsed) {
    // In this process, with its threads running: its code, read-only data and libraries come
    // back as they were, and its heap and stack were never touched.
    const std::string heap(1 << 20, 'x');
    volatile const char* data = kReadOnly;
    releaseIdleMemory({.files = true});
    EXPECT_EQ(std::string(const_cast<const char*>(data)),
              "pages handed back are read again from their file");
    EXPECT_EQ(heap, std::string(1 << 20, 'x'));
    // Twice in a row: the second finds nothing more to hand back and changes nothing.
    releaseIdleMemory({.files = true});
    EXPECT_EQ(std::string(kReadOnly), "pages handed back are read again from their file");
    // Both sets and the heap at once, as after a close.
    releaseIdleMemory({.glDriver = true, .files = true});
    EXPECT_EQ(std::string(const_cast<const char*>(data)),
              "pages handed back are read again from their file");
    EXPECT_EQ(heap, std::string(1 << 20, 'x'));
}

}  // namespace
}  // namespace lumivex::ui
