#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class QWidget;

namespace lumivex::ui {

// What the GL driver leaves in the process once nothing draws with it any more. The driver stays
// loaded for the life of the display connection (Mesa keeps its DRI driver, and with it LLVM for
// the software renderer, until the connection closes), but once every GL surface is gone its heap
// can go back to the system and the pages of its code can leave the resident set: they are read
// again from the file, which the page cache mostly still holds, when a sky draws again.

// A range of this process's address space.
struct AddressRange {
    std::uintptr_t start = 0;
    std::size_t length = 0;
    bool operator==(const AddressRange&) const = default;
};

// The mappings of `smaps` (the text of /proc/self/smaps) that may leave the resident set: those
// of the GL driver's libraries (Mesa's DRI drivers and GLX, the GL dispatch, LLVM) that are
// private, not writable and hold no page of their own (no "Anonymous" page, such as relocated
// read-only data): every page of them is the file's and can be read again.
std::vector<AddressRange> droppableGlRanges(std::string_view smaps);

// The mappings of `smaps` (the text of /proc/self/smaps) whose resident pages the kernel may take
// back and read again from their file when they are next used: private, not writable, of a file
// that is still there (not a device, not deleted), holding no page of the process's own (no
// "Anonymous" page, such as relocated read-only data, and a mapping whose count is missing or
// unreadable is taken to hold some). Header lines alone (/proc/self/maps) select nothing.
std::vector<AddressRange> fileBackedRanges(std::string_view smaps);

// Both of the above, chosen in one walk of `smaps`.
struct IdleRanges {
    std::vector<AddressRange> gl;
    std::vector<AddressRange> fileBacked;
};
IdleRanges idleRanges(std::string_view smaps);

// What `releaseIdleMemory` hands back besides the free heap.
struct IdleMemory {
    bool glDriver = false;  // `droppableGlRanges` leave the resident set
    // `fileBackedRanges` go back: the kernel takes back the pages no other process maps
    // (MADV_PAGEOUT, from Linux 5.4), and every page of them leaves this process's resident set,
    // those other programs map too included (they stay in memory for them).
    bool files = false;
};

// Reads /proc/self/smaps once (when `what` asks for either), hands back the ranges `what` names,
// then gives the free heap of every thread back to the system. Any thread; safe while the driver
// and the views' code run (a page handed back is read again when used), at the cost of the
// faults that bring back what is used next.
void releaseIdleMemory(IdleMemory what);

// Counts the GL surfaces alive; when the last one has gone and none came back for a few
// seconds, `releaseIdleMemory` hands back the driver's pages on a worker thread. Main thread only.
void glSurfaceCreated();
void glSurfaceDestroyed();

// For `window`, closed, whose views have just gone: a few seconds from now, on a worker thread,
// the free heap goes back to the system, the GL driver's pages leave the resident set too when no
// GL surface lives then, and the file-backed pages go back (`IdleMemory::files`) unless the window
// is shown again by then. A second call, or the last GL surface going, before then takes the
// place of the first: one release does all, with one reading of the mappings. Main thread only.
void releaseIdleMemoryLater(const QWidget* window);

}  // namespace lumivex::ui
