#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "lumivex/ui/sky/SoftScaler.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

// A soft picture with some structure: gradients across and down and a blob.
QImage softPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int dx = x - size.width() / 3;
            const int dy = y - size.height() / 2;
            const int blob = std::max(0, 200 - (dx * dx + dy * dy) / 4);
            image.setPixel(
                x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), std::min(255, blob)));
        }
    }
    return image;
}

// The sky drawn small is scaled up with the filter of a smooth draw, at 2× (the software
// renderer's sky, with a way of its own) and at an uneven ratio (a capped drawable), upright and
// to the edges; a second frame of the same sizes uses the same tables.
TEST(SoftScaler, ScalesAsASmoothDrawDoes) {
    test::application();
    struct Case {
        QSize from;
        QSize to;
    };
    for (const Case c : {Case{{60, 40}, {120, 80}}, Case{{45, 31}, {90, 62}}, Case{{1, 1}, {2, 2}},
                         Case{{2, 3}, {4, 6}}, Case{{5, 2}, {10, 4}}, Case{{6, 1}, {12, 2}},
                         Case{{45, 31}, {128, 77}}, Case{{1, 1}, {9, 5}}}) {
        const QImage source = softPicture(c.from);
        QImage expected(c.to, QImage::Format_RGB32);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(c.to)), source);
        }
        SoftScaler scaler;
        QImage scaled(c.to, QImage::Format_RGB32);
        scaled.fill(Qt::magenta);
        for (int frame = 0; frame < 2; ++frame) scaler.scale(source, scaled);
        int worst = 0;
        for (int y = 0; y < c.to.height(); ++y) {
            for (int x = 0; x < c.to.width(); ++x) {
                const QRgb a = expected.pixel(x, y);
                const QRgb b = scaled.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Qt rounds its weights to 1/256 as well, at other steps: a level or two apart.
        EXPECT_LE(worst, 2) << c.from.width() << "x" << c.from.height() << " to " << c.to.width()
                            << "x" << c.to.height();
    }
}

TEST(SoftScaler, LeavesATargetItCannotFillAlone) {
    SoftScaler scaler;
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::magenta);
    scaler.scale(QImage(), target);
    scaler.scale(QImage(4, 4, QImage::Format_Grayscale8), target);
    EXPECT_EQ(target.pixel(3, 3), QColor(Qt::magenta).rgb());
    QImage none;
    scaler.scale(softPicture({4, 4}), none);
    EXPECT_TRUE(none.isNull());
}

}  // namespace
}  // namespace lumivex::ui
