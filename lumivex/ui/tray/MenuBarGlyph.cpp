#include "lumivex/ui/tray/MenuBarGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <map>

namespace lumivex::ui::tray {

namespace {
std::map<bool, QImage>& cache() {
    static std::map<bool, QImage> images;
    return images;
}
}  // namespace

const QImage& MenuBarGlyph::render(bool configured) {
    auto& images = cache();
    auto it = images.find(configured);
    if (it == images.end()) it = images.emplace(configured, draw(configured, 2)).first;
    return it->second;
}

int MenuBarGlyph::cachedCount() {
    return static_cast<int>(cache().size());
}

QImage MenuBarGlyph::draw(bool configured, qreal ratio) {
    QImage image(QSize(kSize, kSize) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kSize / 2.0, kSize / 2.0);
    const qreal r = 0.4 * kSize;
    const QRectF disc(c.x() - r, c.y() - r, 2 * r, 2 * r);
    auto white = [](qreal alpha) {
        QColor w(Qt::white);
        w.setAlphaF(static_cast<float>(alpha));
        return w;
    };
    if (configured) {
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.3));
        p.drawEllipse(disc);
    } else {
        p.setPen(QPen(white(0.35), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The lit crescent: the disc less the same disc moved left by 0.55 r.
    QPainterPath whole;
    whole.addEllipse(disc);
    QPainterPath shadow;
    shadow.addEllipse(disc.translated(-0.55 * r, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.85));
    p.drawPath(whole.subtracted(shadow));
    return image;
}

}  // namespace lumivex::ui::tray
