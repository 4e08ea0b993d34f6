#include "lumivex/platform/system/FreedMemory.h"

#include <cstdlib>  // before the test below: it defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumivex {

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace lumivex
