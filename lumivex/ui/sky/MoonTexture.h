#pragma once

#include <QImage>

namespace lumivex::ui {

// The moon's face, made here rather than shipped: a grey albedo map of `side` × `side` pixels
// seen face on (the disc fills the square), with dark seas, bright highlands and craters. The
// same side always gives the same image.
QImage moonTexture(int side = 512);

}  // namespace lumivex::ui
