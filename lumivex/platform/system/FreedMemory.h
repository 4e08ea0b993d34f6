#pragma once

namespace lumivex {

// Hands back to the system the memory the allocator keeps after it was freed, where the C library
// can (glibc); nothing elsewhere. For after a large, short-lived use of memory, such as reading a
// file of several megabytes into a document and out again: the allocator keeps such memory for
// later use, and a process that never needs it again would carry it for its whole life.
void releaseFreedMemory();

}  // namespace lumivex
