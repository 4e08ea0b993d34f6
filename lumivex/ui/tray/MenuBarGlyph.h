#pragma once

#include <QImage>

namespace lumivex::ui::tray {

// The tray icon: a small crescent moon on a filled disc while Always on is configured, on an
// outline otherwise. White with only the alpha varying; each variant is drawn once and reused.
struct MenuBarGlyph {
    static constexpr int kSize = 18;
    static const QImage& render(bool configured);
    // How many variants have been drawn so far (at most two).
    static int cachedCount();
    static QImage draw(bool configured, qreal devicePixelRatio);
};

}  // namespace lumivex::ui::tray
