#include <gtest/gtest.h>

#include <cstring>

#include "lumivex/ui/sky/MoonTexture.h"

namespace lumivex::ui {
namespace {

// The face the program carries is the one the code makes: a change to the making shows here
// until the build has made it again.
TEST(MoonTexture, TheShippedFaceIsTheMadeOne) {
    const QImage shipped = shippedMoonTexture();
    const QImage made = moonTexture(512);
    ASSERT_EQ(shipped.size(), made.size());
    ASSERT_EQ(shipped.format(), made.format());
    for (int y = 0; y < made.height(); ++y) {
        ASSERT_EQ(0, std::memcmp(shipped.constScanLine(y), made.constScanLine(y),
                                 std::size_t(made.bytesPerLine())))
            << "row " << y;
    }
}

}  // namespace
}  // namespace lumivex::ui
