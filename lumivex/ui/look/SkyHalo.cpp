#include "lumivex/ui/look/SkyHalo.h"

#include <QCache>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

#include "lumivex/theme/SkyLook.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::SkyHalo {

namespace {

// The spread in device pixels at scale 1: full out to kSolid from a stroke, then a blur of two
// box passes of kBlur each.
constexpr int kSolid = 2;
constexpr int kBlur = 2;
// The blurred edge is lifted by kGain (held to full), so the halo stays full a pixel further
// out and then fades over three or four.
constexpr double kGain = 2.2;
constexpr int kMargin = kSolid + 2 * kBlur + 1;

int scaled(int pixels, double scale) {
    return std::max(1, int(std::lround(pixels * scale)));
}

// In place: each value becomes the largest within `radius` along rows (step 1) or columns.
void spreadMax(std::vector<int>& a, int w, int h, int radius, bool rows) {
    std::vector<int> line(std::size_t(rows ? w : h));
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> int& {
            return rows ? a[std::size_t(l * w + i)] : a[std::size_t(i * w + l)];
        };
        for (int i = 0; i < length; ++i) {
            int best = 0;
            for (int j = std::max(0, i - radius); j <= std::min(length - 1, i + radius); ++j) {
                best = std::max(best, at(j));
            }
            line[std::size_t(i)] = best;
        }
        for (int i = 0; i < length; ++i) at(i) = line[std::size_t(i)];
    }
}

// In place: each value becomes the mean within `radius` along rows or columns (outside is 0).
void boxBlur(std::vector<int>& a, int w, int h, int radius, bool rows) {
    std::vector<int> line(std::size_t(rows ? w : h));
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> int& {
            return rows ? a[std::size_t(l * w + i)] : a[std::size_t(i * w + l)];
        };
        int sum = 0;
        for (int j = 0; j <= std::min(length - 1, radius); ++j) sum += at(j);
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = sum / span;
            if (i + radius + 1 < length) sum += at(i + radius + 1);
            if (i - radius >= 0) sum -= at(i - radius);
        }
        for (int i = 0; i < length; ++i) at(i) = line[std::size_t(i)];
    }
}

// The cached halos, by what they were drawn from; about 8 MB at most.
QCache<QString, QImage>& cache() {
    static QCache<QString, QImage> halos(8 * 1024 * 1024);
    return halos;
}

// The cached halo for `key`, drawn by `draw` into an image of `size` points at `scale`.
const QImage* halo(const QString& key, QSizeF size, double scale, const QColor& color,
                   const std::function<void(QPainter&)>& draw) {
    const QString full = key + QStringLiteral("|%1x%2@%3|%4")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(scale)
                                   .arg(color.rgba(), 0, 16);
    if (QImage* found = cache().object(full)) return found;
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    if (pixels.isEmpty() || pixels.width() > 8192 || pixels.height() > 8192) return nullptr;
    auto* image = new QImage(render(pixels, scale, color, draw));
    const qsizetype cost = image->sizeInBytes();
    if (!cache().insert(full, image, cost)) return nullptr;
    return cache().object(full);
}

// The widget clips what it paints to its own rectangle: where the halo would be cut there, it
// fades out over the last pixels instead of ending in an edge.
constexpr double kEdgeFade = 2.5;

void drawHalo(QPainter& painter, const QImage& image, QPointF topLeft, double inkAlpha) {
    const double scale = image.devicePixelRatio();
    const double m = scaled(kMargin, scale) / scale;
    const QPointF at = topLeft - QPointF(m, m);
    const QRectF placed(at, QSizeF(image.width() / scale, image.height() / scale));
    const QPaintDevice* device = painter.device();
    const QRectF bounds = device ? QRectF(0, 0, device->width(), device->height()) : QRectF();
    const bool straight = painter.worldTransform().type() <= QTransform::TxTranslate;
    const QRectF inside = bounds.adjusted(kEdgeFade, kEdgeFade, -kEdgeFade, -kEdgeFade);
    painter.save();
    painter.setOpacity(painter.opacity() * inkAlpha);
    if (!straight || bounds.isEmpty() ||
        inside.contains(
            placed.translated(painter.worldTransform().dx(), painter.worldTransform().dy()))) {
        painter.drawImage(at, image);
        painter.restore();
        return;
    }
    // In the device's coordinates, each pixel's distance from the nearest edge of the bounds.
    const QPointF origin =
        placed.topLeft() + QPointF(painter.worldTransform().dx(), painter.worldTransform().dy());
    QImage faded = image.copy();
    faded.setDevicePixelRatio(scale);
    for (int y = 0; y < faded.height(); ++y) {
        const double py = origin.y() + (y + 0.5) / scale;
        const double fy =
            std::clamp(std::min(py - bounds.top(), bounds.bottom() - py) / kEdgeFade, 0.0, 1.0);
        auto* row = reinterpret_cast<QRgb*>(faded.scanLine(y));
        for (int x = 0; x < faded.width(); ++x) {
            const double px = origin.x() + (x + 0.5) / scale;
            const double fx =
                std::clamp(std::min(px - bounds.left(), bounds.right() - px) / kEdgeFade, 0.0, 1.0);
            const double k = fx * fy;
            if (k >= 1) continue;
            const QRgb c = row[x];
            row[x] =
                qRgba(int(qRed(c) * k), int(qGreen(c) * k), int(qBlue(c) * k), int(qAlpha(c) * k));
        }
    }
    painter.drawImage(at, faded);
    painter.restore();
}

double scaleOf(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
}

QString fontKey(const QFont& font) {
    return font.toString();
}

// Where a label's words lie and how QLabel lays them out.
void paintLabel(QLabel* label) {
    if (!label->pixmap().isNull() || label->text().isEmpty()) return;
    const QColor ink = label->palette().color(label->foregroundRole());
    if (ink.alpha() == 0) return;
    QRect area = label->contentsRect();
    const int m = label->margin();
    area.adjust(m, m, -m, -m);
    if (area.isEmpty()) return;
    QPainter painter(label);
    const double scale = scaleOf(painter);
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    const QColor color = colorFor(ink);
    const QString text = label->text();
    const QFont font = label->font();
    const bool wrap = label->wordWrap();
    const QString key = QStringLiteral("label|%1|%2|%3|%4|%5")
                            .arg(rich ? 1 : 0)
                            .arg(int(align))
                            .arg(wrap ? 1 : 0)
                            .arg(fontKey(font), text);
    const QSizeF size = area.size();
    const QImage* image = halo(key, size, scale, color, [&](QPainter& p) {
        p.setFont(font);
        if (!rich) {
            p.drawText(QRectF(QPointF(0, 0), size),
                       int(align) | (wrap ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic, text);
            return;
        }
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (wrap) document.setTextWidth(size.width());
        const QSize laid(int(std::ceil(document.idealWidth())),
                         int(std::ceil(document.size().height())));
        const QRect at =
            QStyle::alignedRect(label->layoutDirection(), align, laid.boundedTo(area.size()),
                                QRect(QPoint(), area.size()));
        p.translate(at.topLeft());
        document.drawContents(&p);
    });
    if (image) drawHalo(painter, *image, area.topLeft(), ink.alphaF());
}

void paintLineEdit(QLineEdit* edit) {
    const bool placeholder = edit->text().isEmpty();
    const QString text = placeholder ? edit->placeholderText() : edit->displayText();
    if (text.isEmpty()) return;
    const QColor ink =
        edit->palette().color(placeholder ? QPalette::PlaceholderText : QPalette::Text);
    if (ink.alpha() == 0) return;
    // The line QLineEdit draws its text on: its contents less the text margins, two points in
    // from the sides and one from the top and bottom.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    QRect line = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    line = line.marginsRemoved(edit->textMargins()).adjusted(2, 1, -2, -1);
    if (line.isEmpty()) return;
    QPainter painter(edit);
    const QString shown =
        placeholder ? edit->fontMetrics().elidedText(text, Qt::ElideRight, line.width()) : text;
    paint(painter, line, int(QStyle::visualAlignment(edit->layoutDirection(), edit->alignment())),
          shown, edit->font(), ink);
}

constexpr char kGiven[] = "lumivexSkyHalo";

class Painter final : public QObject {
  public:
    explicit Painter(QWidget* widget) : QObject(widget) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The halo's painter is done before the widget's own begins.
            if (auto* label = qobject_cast<QLabel*>(watched)) {
                paintLabel(label);
            } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                paintLineEdit(edit);
            }
        }
        return false;
    }
};

}  // namespace

QColor colorFor(const QColor& ink) {
    const QColor opaque = QColor(ink.rgb());
    const std::uint32_t hex = std::uint32_t(opaque.rgb()) & 0xFFFFFF;
    const bool lightInk = HeroSky::relativeLuminance(hex) > 0.2f;
    return toQColor(lightInk ? HeroSky::nightLook.horizonHex : HeroSky::dayLook.horizonHex);
}

int margin() {
    return kMargin;
}

double strengthAt(int distance) {
    // The spread of one stroke's edge: a half plane of ink dilated by kSolid and blurred twice.
    if (distance <= 0) return 1;
    const int width = 4 * kMargin;
    std::vector<int> a(std::size_t(width), 0);
    for (int i = 0; i <= width / 2; ++i) a[std::size_t(i)] = 255;
    spreadMax(a, width, 1, kSolid, true);
    boxBlur(a, width, 1, kBlur, true);
    boxBlur(a, width, 1, kBlur, true);
    const int i = width / 2 + distance;
    if (i >= width) return 0;
    return std::min(1.0, a[std::size_t(i)] / 255.0 * kGain);
}

QImage render(QSize size, double scale, const QColor& color,
              const std::function<void(QPainter&)>& draw) {
    const int pad = scaled(kMargin, scale);
    const int w = size.width() + 2 * pad;
    const int h = size.height() + 2 * pad;
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(pad, pad);
        p.scale(scale, scale);
        p.setPen(Qt::black);
        draw(p);
    }
    std::vector<int> a(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) a[std::size_t(y * w + x)] = qAlpha(row[x]);
    }
    const int solid = scaled(kSolid, scale);
    const int blur = scaled(kBlur, scale);
    for (bool rows : {true, false}) spreadMax(a, w, h, solid, rows);
    for (int pass = 0; pass < 2; ++pass) {
        for (bool rows : {true, false}) boxBlur(a, w, h, blur, rows);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const double alpha = color.alphaF();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double k = std::min(1.0, a[std::size_t(y * w + x)] / 255.0 * kGain) * alpha;
            row[x] = qPremultiply(
                qRgba(color.red(), color.green(), color.blue(), int(std::lround(255 * k))));
        }
    }
    out.setDevicePixelRatio(scale);
    return out;
}

void paint(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font,
           const QColor& ink) {
    if (text.isEmpty() || ink.alpha() == 0 || rect.isEmpty()) return;
    const double scale = scaleOf(painter);
    // Laid out from a whole device pixel, with the fraction carried into the mask.
    const QPointF origin(std::floor(rect.x()), std::floor(rect.y()));
    const QRectF local(rect.topLeft() - origin, rect.size());
    const QSizeF size(std::ceil(local.right()), std::ceil(local.bottom()));
    const QString key = QStringLiteral("text|%1|%2,%3|%4|%5")
                            .arg(flags)
                            .arg(local.x())
                            .arg(local.y())
                            .arg(fontKey(font), text);
    const QImage* image = halo(key, size, scale, colorFor(ink), [&](QPainter& p) {
        p.setFont(font);
        p.drawText(local, flags, text);
    });
    if (image) drawHalo(painter, *image, origin, ink.alphaF());
}

void paint(QPainter& painter, QPointF baseline, const QString& text, const QFont& font,
           const QColor& ink) {
    const QFontMetricsF metrics(font);
    paint(painter,
          QRectF(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text) + 1,
                 metrics.height()),
          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text, font, ink);
}

void give(QWidget* widget) {
    if (!widget || widget->property(kGiven).toBool()) return;
    widget->setProperty(kGiven, true);
    widget->installEventFilter(new Painter(widget));
}

}  // namespace lumivex::ui::SkyHalo
