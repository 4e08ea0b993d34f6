#pragma once

#include <QImage>

namespace lumivex::ui {

// The moon's face, made here rather than shipped: a grey albedo map of `side` × `side` pixels
// seen face on (the disc fills the square), with dark seas, bright highlands and craters. The
// same side always gives the same image.
QImage moonTexture(int side = 512);

// The 512-pixel face as the build made it (RGBA, the same pixels as moonTexture(512)), read
// from the program itself rather than computed at start.
QImage shippedMoonTexture();

}  // namespace lumivex::ui
