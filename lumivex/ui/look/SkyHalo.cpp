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
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

#include "lumivex/theme/SkyLook.h"
#include "lumivex/ui/look/BalancedLabel.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::SkyHalo {

namespace {

// The spread in device pixels at scale 1: full out to kSolid from a stroke, then softened over
// about kBlur more on either side.
constexpr int kSolid = 2;
constexpr int kBlur = 2;
constexpr int kMargin = kSolid + 2 * kBlur + 1;

int scaled(int pixels, double scale) {
    return std::max(1, int(std::lround(pixels * scale)));
}

// The cached halos, by what they were drawn from; about 8 MB at most.
QCache<QString, QImage>& cache() {
    static QCache<QString, QImage> halos(8 * 1024 * 1024);
    return halos;
}

struct Halo {
    const QImage* image = nullptr;
    QString key;  // what it is cached under
};

// The cached halo for `key`, drawn by `draw` into an image of `size` points at `scale`.
Halo halo(const QString& key, QSizeF size, double scale, const QColor& color,
          const std::function<void(QPainter&)>& draw) {
    const QString full = key + QStringLiteral("|%1x%2@%3|%4")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(scale)
                                   .arg(color.rgba(), 0, 16);
    if (QImage* found = cache().object(full)) return {found, full};
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    if (pixels.isEmpty() || pixels.width() > 8192 || pixels.height() > 8192) return {};
    auto* image = new QImage(render(pixels, scale, color, draw));
    const qsizetype cost = image->sizeInBytes();
    if (!cache().insert(full, image, cost)) return {};
    return {cache().object(full), full};
}

// The widget clips what it paints to its own rectangle: where the halo would be cut there, it
// fades out over the last pixels instead of ending in an edge.
constexpr double kEdgeFade = 2.5;

void drawHalo(QPainter& painter, const Halo& halo, QPointF topLeft, double inkAlpha) {
    const QImage& image = *halo.image;
    const double scale = image.devicePixelRatio();
    const double m = scaled(kMargin, scale) / scale;
    const QPointF at = topLeft - QPointF(m, m);
    const QRectF placed(at, QSizeF(image.width() / scale, image.height() / scale));
    const QPaintDevice* device = painter.device();
    const QRectF bounds = device ? QRectF(0, 0, device->width(), device->height()) : QRectF();
    const bool straight = painter.worldTransform().type() <= QTransform::TxTranslate;
    const QRectF inside = bounds.adjusted(kEdgeFade, kEdgeFade, -kEdgeFade, -kEdgeFade);
    const QPointF origin =
        placed.topLeft() + QPointF(painter.worldTransform().dx(), painter.worldTransform().dy());
    painter.save();
    painter.setOpacity(painter.opacity() * inkAlpha);
    if (!straight || bounds.isEmpty() || inside.contains(QRectF(origin, placed.size()))) {
        painter.drawImage(at, image);
        painter.restore();
        return;
    }
    // Faded by each pixel's distance from the nearest edge of the bounds, and kept for the next
    // paint of the same widget.
    const QString key = halo.key + QStringLiteral("|in %1,%2 %3x%4")
                                       .arg(origin.x())
                                       .arg(origin.y())
                                       .arg(bounds.width())
                                       .arg(bounds.height());
    if (const QImage* kept = cache().object(key)) {
        painter.drawImage(at, *kept);
        painter.restore();
        return;
    }
    auto* faded = new QImage(image.copy());
    faded->setDevicePixelRatio(scale);
    for (int y = 0; y < faded->height(); ++y) {
        const double py = origin.y() + (y + 0.5) / scale;
        const double fy =
            std::clamp(std::min(py - bounds.top(), bounds.bottom() - py) / kEdgeFade, 0.0, 1.0);
        auto* row = reinterpret_cast<QRgb*>(faded->scanLine(y));
        for (int x = 0; x < faded->width(); ++x) {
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
    painter.drawImage(at, *faded);
    painter.restore();
    cache().insert(key, faded, faded->sizeInBytes());
}

double scaleOf(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
}

QString fontKey(const QFont& font) {
    return font.toString();
}

// The colour rich text gives its first words, when it gives one (kept by the text).
QColor richInk(const QString& html) {
    static QCache<QString, QColor> inks(64);
    if (const QColor* known = inks.object(html)) return *known;
    QColor ink;
    QTextDocument document;
    document.setHtml(html);
    for (QTextBlock block = document.begin(); block.isValid() && !ink.isValid();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().trimmed().isEmpty()) continue;
            const QBrush brush = fragment.charFormat().foreground();
            ink = brush.style() == Qt::NoBrush ? QColor(Qt::transparent) : brush.color();
            break;
        }
    }
    inks.insert(html, new QColor(ink));
    return ink;
}

// Where a label's words lie and how QLabel lays them out.
void paintLabel(QLabel* label) {
    if (!label->pixmap().isNull() || label->text().isEmpty()) return;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    QColor ink = label->palette().color(label->foregroundRole());
    // Rich text says its own colour; the palette's is only its default.
    if (const QColor own = rich ? richInk(label->text()) : QColor(); own.isValid() && own.alpha()) {
        ink = own;
    }
    if (ink.alpha() == 0) return;
    QRect area = label->contentsRect();
    const int m = label->margin();
    area.adjust(m, m, -m, -m);
    if (area.isEmpty()) return;
    QPainter painter(label);
    const double scale = scaleOf(painter);
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const QColor color = colorFor(ink);
    const QString text = label->text();
    const QFont font = label->font();
    const bool wrap = label->wordWrap();
    // A label that sets its lines even draws them in a narrower width: the halo lies under the
    // lines as drawn.
    if (const auto* balanced = dynamic_cast<const BalancedLabel*>(label);
        balanced && wrap && !rich) {
        const int full = area.width();
        const int width = balanced->balancedWidth(full);
        if (align & Qt::AlignRight) {
            area.setLeft(area.right() - width + 1);
        } else if (align & Qt::AlignHCenter) {
            area.setLeft(area.left() + (full - width) / 2);
        }
        area.setWidth(width);
    }
    const QString key = QStringLiteral("label|%1|%2|%3|%4|%5")
                            .arg(rich ? 1 : 0)
                            .arg(int(align))
                            .arg(wrap ? 1 : 0)
                            .arg(fontKey(font), text);
    const QSizeF size = area.size();
    const Halo image = halo(key, size, scale, color, [&](QPainter& p) {
        p.setFont(font);
        if (!rich) {
            p.drawText(QRectF(QPointF(0, 0), size), int(align) | (wrap ? Qt::TextWordWrap : 0),
                       text);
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
    if (image.image) drawHalo(painter, image, area.topLeft(), ink.alphaF());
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

QColor backdropFor(const QColor& ink) {
    const std::uint32_t hex = std::uint32_t(QColor(ink.rgb()).rgb()) & 0xFFFFFF;
    const bool lightInk = HeroSky::relativeLuminance(hex) > 0.2f;
    return toQColor(lightInk ? HeroSky::nightLook.zenithHex : HeroSky::dayLook.horizonHex);
}

int margin() {
    return kMargin;
}

double strengthAt(int distance) {
    // The spread of one stroke's edge: a half plane of ink through the same steps.
    if (distance <= 0) return 1;
    const int width = 6 * kMargin;
    const QImage edge = render(QSize(width, 3 * kMargin), 1, Qt::black, [&](QPainter& p) {
        p.fillRect(QRectF(-kMargin, -kMargin, width / 2.0 + kMargin, 5 * kMargin), Qt::black);
    });
    const int x = kMargin + width / 2 + distance - 1;
    if (x >= edge.width()) return 0;
    return qAlpha(edge.pixel(x, edge.height() / 2)) / 255.0;
}

QImage render(QSize size, double scale, const QColor& color,
              const std::function<void(QPainter&)>& draw) {
    // Every step but the first is one of Qt's image operations: a halo is made in a few
    // milliseconds even for a headline.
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
    // The strokes spread by kSolid: drawn again at every offset within it.
    const int solid = scaled(kSolid, scale);
    QImage spread(w, h, QImage::Format_ARGB32_Premultiplied);
    spread.fill(Qt::transparent);
    {
        QPainter p(&spread);
        for (int dy = -solid; dy <= solid; ++dy) {
            for (int dx = -solid; dx <= solid; ++dx) {
                if (dx * dx + dy * dy > solid * solid + 1) continue;
                p.drawImage(dx, dy, mask);
            }
        }
    }
    // Softened: down to a fraction of its size and back up, smoothly.
    const int step = std::max(2, scaled(kBlur, scale) + 1);
    const QImage small = spread.scaled(std::max(1, w / step), std::max(1, h / step),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage soft = small.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Lifted (three layers: 1 − (1 − a)³, full near the strokes, fading further out) and inked.
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        for (int layer = 0; layer < 3; ++layer) p.drawImage(0, 0, soft);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), color);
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
    const Halo image = halo(key, size, scale, colorFor(ink), [&](QPainter& p) {
        p.setFont(font);
        p.drawText(local, flags, text);
    });
    if (image.image) drawHalo(painter, image, origin, ink.alphaF());
}

void paint(QPainter& painter, QPointF baseline, const QString& text, const QFont& font,
           const QColor& ink) {
    const QFontMetricsF metrics(font);
    paint(painter,
          QRectF(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text) + 1,
                 metrics.height()),
          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text, font, ink);
}

void forget() {
    cache().clear();
}

void give(QWidget* widget) {
    if (!widget || widget->property(kGiven).toBool()) return;
    widget->setProperty(kGiven, true);
    widget->installEventFilter(new Painter(widget));
}

}  // namespace lumivex::ui::SkyHalo
