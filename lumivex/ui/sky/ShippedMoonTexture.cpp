#include "lumivex/ui/sky/MoonTexture.h"

namespace lumivex::ui {

namespace shipped {
// Made at build time from moonTexture(512).
extern const int kMoonSide;
extern const unsigned char kMoonFace[];
}  // namespace shipped

QImage shippedMoonTexture() {
    const int side = shipped::kMoonSide;
    const QImage grey(shipped::kMoonFace, side, side, side, QImage::Format_Grayscale8);
    return grey.convertToFormat(QImage::Format_RGBA8888);
}

}  // namespace lumivex::ui
