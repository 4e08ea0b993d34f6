#include "lumivex/ui/review/ReviewView.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>
#include <algorithm>

#include "lumivex/present/review/ReviewFigures.h"
#include "lumivex/ui/look/FocusRing.h"
#include "lumivex/ui/look/KeyboardFocus.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/sky/ProjectionTermPicker.h"

namespace lumivex::ui {

namespace {

using review::ReviewRange;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QFont sans(double size, Theme::FontWeight weight = Theme::FontWeight::regular) {
    return toQFont(Theme::Sans::sans(size, weight, true));
}

// A clear area a screen reader reads as one element.
class AccessibleArea final : public QWidget {
  public:
    explicit AccessibleArea(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
};

// A clear, flat button: Review's page buttons and its footer link draw nothing of their own
// beyond their text.
class ClearButton : public QPushButton {
  public:
    ClearButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet("QPushButton { background: transparent; border: none; }");
    }
    // The ink of its focus ring.
    void setRingInk(const QColor& ink) { ringInk_ = ink; }
    // A ring of this size round the button's centre (its small mark), rather than round the
    // whole button.
    void setRingSize(QSizeF size) { ringSize_ = size; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        // The app's focus ring while the keyboard is here, as Review's range words wear it.
        if (hasFocus() && focus_.fromKeyboard()) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
            if (!ringSize_.isEmpty()) {
                box = QRectF(QPointF(), ringSize_);
                box.moveCenter(QRectF(rect()).center());
            }
            paintFocusRing(p, box, ringInk_);
        }
    }
    // Return and Enter press it as Space does: outside a dialog a push button leaves them to its
    // window, and a page button the keyboard is on would do nothing. Held down, the key presses
    // it once.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (!event->isAutoRepeat() && isEnabled()) click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        focus_.focusIn(event->reason());
        QPushButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        focus_.focusOut(event->reason());
        QPushButton::focusOutEvent(event);
    }

  private:
    KeyboardFocus focus_;
    QColor ringInk_ = Qt::white;
    QSizeF ringSize_;
};

// The link to Rules under the charts. Over the sky its words stand in the sky's halo, so that a
// lit cloud drifting behind them at night leaves them readable.
class FooterLink final : public ClearButton {
  public:
    FooterLink(const QString& text, const QColor& ink, bool overSky, QWidget* parent)
        : ClearButton(text, parent), ink_(ink), overSky_(overSky) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (overSky_) {
            QPainter p(this);
            SkyHalo::paint(p, QRectF(rect()), Qt::AlignCenter | Qt::TextShowMnemonic, text(),
                           font(), ink_);
        }
        ClearButton::paintEvent(event);
    }

  private:
    QColor ink_;
    bool overSky_;
};

// Whether the page being painted lies over the sky: its words then stand in the sky's halo
// (SkyHalo), so they read over a lit cloud as over the clear sky. Set for one paint.
bool overSkyNow = false;

class OverSky {
  public:
    explicit OverSky(bool over) { overSkyNow = over; }
    ~OverSky() { overSkyNow = false; }
    OverSky(const OverSky&) = delete;
    OverSky& operator=(const OverSky&) = delete;
};

void drawWords(QPainter& p, QPointF baseline, const QString& text) {
    if (overSkyNow) SkyHalo::paint(p, baseline, text, p.font(), p.pen().color());
    p.drawText(baseline, text);
}

void drawWords(QPainter& p, const QRectF& box, int flags, const QString& text,
               QRectF* used = nullptr) {
    if (overSkyNow) SkyHalo::paint(p, box, flags, text, p.font(), p.pen().color());
    p.drawText(box, flags, text, used);
}

// `text` drawn as plain text centred on (x, y).
void centred(QPainter& p, const QFont& font, const QColor& ink, QPointF at, const QString& text) {
    p.setFont(font);
    p.setPen(ink);
    const QFontMetricsF m(font);
    const double w = m.horizontalAdvance(text);
    drawWords(p, QPointF(at.x() - w / 2, at.y() - m.height() / 2 + m.ascent()), text);
}

// `text` drawn with its top-left corner at `at`; returns the height used.
double leading(QPainter& p, const QFont& font, const QColor& ink, QPointF at, const QString& text,
               double width = 0) {
    p.setFont(font);
    p.setPen(ink);
    const QFontMetricsF m(font);
    if (width <= 0) {
        drawWords(p, QPointF(at.x(), at.y() + m.ascent()), text);
        return m.height();
    }
    const QRectF box(at.x(), at.y(), width, 10'000);
    QRectF used;
    drawWords(p, box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    return used.height();
}

HeroSky::ReviewLineHeights measuredLines() {
    const auto height = [](const QFont& f) { return QFontMetricsF(f).lineSpacing(); };
    return {height(sans(30, Theme::FontWeight::semibold)), height(sans(13)),
            height(sans(12, Theme::FontWeight::medium)), height(sans(11)),
            height(sans(12, Theme::FontWeight::semibold))};
}

}  // namespace

ReviewView::ReviewView(review::ReviewModel& model, MainLoop& loop, const Localizer& localizer,
                       Options options, QWidget* parent)
    : QWidget(parent),
      model_(model),
      loop_(loop),
      localizer_(localizer),
      options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    const Inks ink = inks();
    std::vector<QString> titles;
    for (auto range : review::kAllReviewRanges)
        titles.push_back(qs(review::label(range, localizer)));
    picker_ = new ProjectionTermPicker(
        qs(model_.wording().rangePicker), titles,
        {ink.pri, ink.ter, options_.skyDrawn ? QColor(140, 237, 255) : QColor(Qt::transparent)},
        this);
    picker_->setObjectName("ax.reviewRange");
    picker_->setOnSelect([this](int index) {
        if (index < 0 || index >= int(review::kAllReviewRanges.size())) return;
        model_.setRange(review::kAllReviewRanges[static_cast<std::size_t>(index)]);
    });

    const QString nights = qs(model_.wording().nightsPage);
    const QString when = qs(model_.wording().whenPage);
    forward_ = new ClearButton({}, this);
    forward_->setAccessibleName(when);
    back_ = new ClearButton({}, this);
    back_->setAccessibleName(nights);
    dotOne_ = new ClearButton({}, this);
    dotOne_->setAccessibleName(nights);
    dotTwo_ = new ClearButton({}, this);
    dotTwo_->setAccessibleName(when);
    for (auto* b : {forward_, dotTwo_}) {
        b->setFixedSize(44, 44);
        connect(b, &QAbstractButton::clicked, this, [this] { model_.showPage(1); });
    }
    for (auto* b : {back_, dotOne_}) {
        b->setFixedSize(44, 44);
        connect(b, &QAbstractButton::clicked, this, [this] { model_.showPage(0); });
    }
    for (auto* b : {forward_, back_, dotOne_, dotTwo_})
        static_cast<ClearButton*>(b)->setRingInk(ink.pri);
    // A dot's ring stands round the dot, clear of the legend just above it.
    for (auto* b : {dotOne_, dotTwo_}) static_cast<ClearButton*>(b)->setRingSize(QSizeF(18, 18));
    auto* footer = new FooterLink(qs(model_.wording().rulesLink), ink.sec, options_.skyDrawn, this);
    footer->setRingInk(ink.pri);
    footer_ = footer;
    footer_->setFont(sans(13));
    footer_->setStyleSheet(
        QString("QPushButton { background: transparent; border: none; color: %1; }")
            .arg(ink.sec.name(QColor::HexArgb)));
    footer_->setAccessibleName(qs(model_.wording().rulesLinkSpoken));
    connect(footer_, &QAbstractButton::clicked, this, [this] {
        if (options_.onOpenRules) options_.onOpenRules();
    });

    moonInfo_ = area({});
    moonInfo_->setObjectName("ax.reviewMoon");
    moonInfo_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    moonInfo_->setToolTip(qs(model_.wording().stripHelp));
    statsArea_ = area({});
    chartArea_ = area({});
    legendArea_ = area({});
    hourArea_ = area({});
    categoryArea_ = area({});

    panAnimation_ = new QVariantAnimation(this);
    panAnimation_->setDuration(500);
    panAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(panAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        pan_ = v.toDouble();
        layoutChildren();
        update();
        if (options_.onHologram)
            options_.onHologram(
                model_.snapshot().hasHistory
                    ? std::optional(review::ReviewModel::hologram(model_.snapshot(), pan_))
                    : std::nullopt);
    });
    observeChanges(this, loop_, model_.changed(), [this] { refresh(); });
    refresh();
}

QWidget* ReviewView::area(const QString& name) {
    auto* a = new AccessibleArea(this);
    a->setAccessibleName(name);
    return a;
}

ReviewView::Inks ReviewView::inks() const {
    if (options_.skyDrawn) {
        return {QColor(0xFF, 0xFF, 0xFF), QColor(0xEF, 0xF5, 0xF8), QColor(0xDE, 0xE8, 0xED),
                resolve(Theme::sandCore, Theme::Appearance::dark)};
    }
    const auto appearance = appearanceOf(this);
    return {resolve(Theme::textPri, appearance), resolve(Theme::textSec, appearance),
            resolve(Theme::textTer, appearance), resolve(Theme::sandCore, appearance)};
}

HeroSky::ReviewGrid ReviewView::grid() const {
    static const HeroSky::ReviewLineHeights lines = measuredLines();
    return HeroSky::reviewGrid(Size{double(width()), double(height())}, lines);
}

void ReviewView::refresh() {
    const auto& snapshot = model_.snapshot();
    const auto range =
        std::find(review::kAllReviewRanges.begin(), review::kAllReviewRanges.end(), snapshot.range);
    picker_->setSelection(int(range - review::kAllReviewRanges.begin()));
    const double target = snapshot.hasHistory ? model_.page() : 0;
    if (target != pan_) {
        animatePan(target);
    } else if (options_.onHologram) {
        options_.onHologram(snapshot.hasHistory
                                ? std::optional(review::ReviewModel::hologram(snapshot, pan_))
                                : std::nullopt);
    }
    statsArea_->setAccessibleName(qs(snapshot.days.statsLabel));
    chartArea_->setAccessibleName(qs(snapshot.days.chartLabel));
    legendArea_->setAccessibleName(qs(snapshot.days.outcomeLabel));
    hourArea_->setAccessibleName(qs(snapshot.hours.hourLabel));
    categoryArea_->setAccessibleName(qs(snapshot.hours.categoryLabel));
    if (snapshot.hasHistory) moonInfo_->setAccessibleName(qs(model_.nurtureReading().sentence));
    layoutChildren();
    update();
}

void ReviewView::animatePan(double target) {
    panAnimation_->stop();
    if (reduceMotionOf(this)) {
        pan_ = target;
        layoutChildren();
        update();
        if (options_.onHologram) {
            options_.onHologram(review::ReviewModel::hologram(model_.snapshot(), pan_));
        }
        return;
    }
    panAnimation_->setStartValue(pan_);
    panAnimation_->setEndValue(target);
    panAnimation_->start();
}

void ReviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void ReviewView::layoutChildren() {
    const auto& snapshot = model_.snapshot();
    const auto g = grid();
    const double w = width();
    const double one = -pan_ * w;
    const double two = w * (1 - pan_);
    const bool history = snapshot.hasHistory;
    const auto place = [](QWidget* widget, bool shown, QRectF frame) {
        widget->setVisible(shown);
        if (shown) widget->setGeometry(frame.toAlignedRect());
    };
    const auto centredAt = [](QWidget* widget, double x, double y) {
        widget->move(int(std::lround(x - widget->width() / 2.0)),
                     int(std::lround(y - widget->height() / 2.0)));
    };

    // Page one.
    picker_->setVisible(history);
    if (history) {
        picker_->adjustSize();
        picker_->move(int(one + g.rightMargin - picker_->width()), int(g.captionTop));
    }
    const QFontMetricsF caption(sans(12, Theme::FontWeight::medium));
    const QString nights = qs(model_.wording().stripCaption);
    place(moonInfo_, history,
          QRectF(one + g.margin + caption.horizontalAdvance(nights) + 6, g.captionTop, 14,
                 caption.height()));
    place(statsArea_, history, QRectF(one + g.rightMargin - 260, g.headerTop, 260, 60));
    const double chartW = std::max(1.0, g.rightMargin - g.gutter - g.plotLeft);
    const double chartH = std::max(1.0, g.base - g.chartTop);
    place(chartArea_, history, QRectF(one + g.plotLeft, g.chartTop, chartW, chartH));
    place(legendArea_, history, QRectF(one + g.margin, g.legendTop, g.rightMargin - g.margin, 20));
    forward_->setVisible(history);
    dotOne_->setVisible(history);
    dotTwo_->setVisible(history);
    back_->setVisible(history);
    footer_->setVisible(history);
    const double arrowY = (g.chartTop + g.base) / 2;
    centredAt(forward_, one + ((g.rightMargin - g.gutter) + g.sheet.maxX()) / 2, arrowY);
    // The dots stay where the sheet is; both pages carry them.
    centredAt(dotOne_, (g.sheet.minX() + g.sheet.maxX()) / 2 - 22, g.dotsCentre);
    centredAt(dotTwo_, (g.sheet.minX() + g.sheet.maxX()) / 2 + 22, g.dotsCentre);

    // Page two.
    const double bx = g.plotLeft, by = g.stripCentre;
    const double bw = std::max(1.0, g.rightMargin - g.gutter - g.plotLeft);
    const double bh = std::max(1.0, g.dotsCentre - g.stripCentre);
    const double hx = two + bx + 0.215 * bw, cy = by + 0.08 * bh, R = 0.316 * bh;
    const double kx = two + bx + 0.58 * bw, k = 0.104 * bh;
    place(hourArea_, history, QRectF(hx - R, cy - R, 2 * R, 2 * R));
    place(categoryArea_, history && !snapshot.hours.categories.empty(),
          QRectF(kx + k + g.snug, cy - k, std::max(80.0, g.rightMargin - (kx + k + g.snug - two)),
                 2 * k));
    centredAt(back_, two + (g.plotLeft + g.sheet.minX()) / 2, arrowY);
    // Tab stops only on the page in view: the other page's buttons lie beside the pane.
    const bool onTwo = pan_ > 0.5;
    forward_->setFocusPolicy(onTwo ? Qt::NoFocus : Qt::StrongFocus);
    back_->setFocusPolicy(onTwo ? Qt::StrongFocus : Qt::NoFocus);
    footer_->setFocusPolicy(onTwo ? Qt::StrongFocus : Qt::NoFocus);
    footer_->adjustSize();
    footer_->move(int(kx - k), int(g.legendTop));
}

void ReviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const OverSky overSky(options_.skyDrawn);
    const double w = width();
    paintDays(painter, -pan_ * w);
    if (model_.snapshot().hasHistory && pan_ > 0) paintHours(painter, w * (1 - pan_));
    if (model_.snapshot().hasHistory) paintPaging(painter);
}

void ReviewView::paintPaging(QPainter& p) const {
    // The marks under the clear page buttons: a chevron on each page's button, and the two dots
    // with the page in view filled.
    const Inks ink = inks();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink.sec, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const auto chevron = [&](const QWidget* button, double direction) {
        const QPointF c = QRectF(button->geometry()).center();
        if (c.x() < -20 || c.x() > width() + 20) return;
        p.drawPolyline(QPolygonF{{c.x() - 3.5 * direction, c.y() - 7},
                                 {c.x() + 3.5 * direction, c.y()},
                                 {c.x() - 3.5 * direction, c.y() + 7}});
    };
    chevron(forward_, 1);
    chevron(back_, -1);
    const int page = pan_ < 0.5 ? 0 : 1;
    const QWidget* dots[] = {dotOne_, dotTwo_};
    for (int i = 0; i < 2; ++i) {
        const QPointF c = QRectF(dots[i]->geometry()).center();
        if (i == page) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink.pri);
            p.drawEllipse(c, 4, 4);
        } else {
            p.setPen(QPen(ink.sec, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 3.4, 3.4);
        }
    }
    p.restore();
}

void ReviewView::paintDays(QPainter& p, double dx) const {
    const auto& s = model_.snapshot();
    const auto g = grid();
    const Inks ink = inks();

    // The header: title, the comparison or the empty-state line, a storage warning.
    double y = g.headerTop;
    y += leading(p, sans(30, Theme::FontWeight::semibold), ink.pri, {dx + g.margin, y},
                 qs(model_.wording().title));
    const double lineWidth = g.rightMargin - g.margin - (s.hasHistory ? 280 : 0);
    std::optional<std::string> subline = s.days.comparison;
    if (!s.hasHistory) {
        subline = model_.wording().empty;
    }
    if (subline) {
        y += g.tight;
        y += leading(p, sans(13), ink.sec, {dx + g.margin, y}, qs(*subline), lineWidth);
    }
    if (s.warning) {
        y += g.tight;
        leading(p, sans(13), ink.sand, {dx + g.margin, y},
                QString::fromUtf8("\xE2\x9A\xA0 ") + qs(*s.warning), lineWidth);
    }
    if (!s.hasHistory) return;

    // The headline numbers, right-aligned on the header row.
    const QFont number = sans(28, Theme::FontWeight::semibold);
    const QFont small = sans(11);
    const std::pair<std::int64_t, std::string> stats[] = {
        {s.days.rangeTotal, model_.wording().rangeTotal},
        {s.days.timesLeft, model_.wording().timesLeft}};
    double right = dx + g.rightMargin;
    for (int i = 1; i >= 0; --i) {
        const QString value = QString::number(stats[i].first);
        const QString label = qs(stats[i].second);
        const double wide = std::max(QFontMetricsF(number).horizontalAdvance(value),
                                     QFontMetricsF(small).horizontalAdvance(label));
        const double x = right - wide;
        const double h = leading(p, number, ink.pri, {x, g.headerTop}, value);
        leading(p, small, ink.sec, {x, g.headerTop + h + g.hair}, label);
        right = x - g.zone;
    }

    // The caption row. The ⓘ's ring is a hairline with the sky showing inside it, which its halo
    // does not reach: over the sky it stands on a small disc of the sky's backdrop, so a lit cloud
    // drifting behind it leaves it readable.
    const QFont caption = sans(12, Theme::FontWeight::medium);
    const QString info = QString::fromUtf8("\xE2\x93\x98");
    const QPointF infoAt(moonInfo_->geometry().center());
    if (overSkyNow) {
        const QFontMetricsF m(caption);
        const QRectF ring = m.tightBoundingRect(info).translated(
            infoAt.x() - m.horizontalAdvance(info) / 2, infoAt.y() - m.height() / 2 + m.ascent());
        const double radius = std::max(ring.width(), ring.height()) / 2 + 4;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(SkyHalo::backdropFor(ink.ter));
        p.drawEllipse(ring.center(), radius, radius);
        p.restore();
    }
    leading(p, caption, ink.ter, {dx + g.margin, g.captionTop}, qs(model_.wording().stripCaption));
    centred(p, caption, ink.ter, infoAt, info);

    // The day chart's labels.
    const double chartW = std::max(1.0, g.rightMargin - g.gutter - g.plotLeft);
    const double chartH = std::max(1.0, g.base - g.chartTop);
    const double slot = chartW / std::max<std::size_t>(1, s.days.bars.size());
    const auto ceiling = g.barCeiling(s.days.peak);
    const double labelLine = QFontMetricsF(sans(12, Theme::FontWeight::semibold)).lineSpacing();
    for (const auto& label : s.days.countLabels) {
        const double total = double(s.days.bars[label.bar].total);
        const double x = dx + g.plotLeft + (double(label.bar) + 0.5) * slot;
        const double top = g.base - std::min(1.0, total / double(ceiling)) * chartH;
        centred(p, sans(12, Theme::FontWeight::semibold), ink.pri,
                {x, top - g.zone - labelLine / 2}, qs(label.text));
    }
    for (const auto& label : s.days.dateLabels) {
        const double x = dx + g.plotLeft + (double(label.bar) + 0.5) * slot;
        centred(p, sans(11), ink.sec, {x, g.dateCentre}, qs(label.text));
    }
    centred(p, sans(11), ink.sec, {dx + g.margin + g.gutter / 2, g.chartTop},
            QString::number(ceiling));
    centred(p, sans(11), ink.sec, {dx + g.margin + g.gutter / 2, (g.chartTop + g.base) / 2},
            QString::number(ceiling / 2));
    if (s.days.daysInsight && g.insightTop) {
        leading(p, sans(13), ink.sec, {dx + g.margin, *g.insightTop}, qs(*s.days.daysInsight));
    }

    // The legend: a swatch, the label and the count per answer, on one line within the card. A
    // narrow card sets it smaller and closer rather than past the card's edge.
    double x = dx + g.margin;
    QFont legend = sans(13);
    double swatch = 22;
    double apart = g.zone;
    const auto legendWidth = [&](const QFont& font) {
        const QFontMetricsF m(font);
        double width = 0;
        for (const auto& segment : s.days.segments) {
            width += (segment.ink == review::OutcomeSegment::Ink::none ? 6 : swatch) + g.tight +
                     m.horizontalAdvance(qs(segment.label)) + g.tight +
                     m.horizontalAdvance(QString::number(segment.count)) + apart;
        }
        return width - apart;
    };
    const double room = g.rightMargin - g.margin;
    if (legendWidth(legend) > room) {
        apart = g.step;
        swatch = 14;
        for (double size = 12.5; size >= 10 && legendWidth(legend) > room; size -= 0.5)
            legend = sans(size);
    }
    const QFontMetricsF lm(legend);
    const double midY = g.legendTop + lm.height() / 2;
    for (const auto& segment : s.days.segments) {
        p.setPen(Qt::NoPen);
        switch (segment.ink) {
            case review::OutcomeSegment::Ink::left:
                p.setBrush(QColor(77, 217, 204));
                p.drawRoundedRect(QRectF(x, midY - 1.5, swatch, 3), 1.5, 1.5);
                x += swatch;
                break;
            case review::OutcomeSegment::Ink::continued:
                p.setBrush(QColor(219, 160, 61));
                p.drawRoundedRect(QRectF(x, midY - 1.5, swatch, 3), 1.5, 1.5);
                x += swatch;
                break;
            case review::OutcomeSegment::Ink::none:
                p.setBrush(QColor(140, 237, 255, 128));
                p.drawEllipse(QRectF(x, midY - 3, 6, 6));
                x += 6;
                break;
        }
        x += g.tight;
        leading(p, legend, ink.sec, {x, g.legendTop}, qs(segment.label));
        x += lm.horizontalAdvance(qs(segment.label)) + g.tight;
        const QString count = QString::number(segment.count);
        leading(p, legend, ink.ter, {x, g.legendTop}, count);
        x += lm.horizontalAdvance(count) + apart;
    }
}

void ReviewView::paintHours(QPainter& p, double dx) const {
    const auto& s = model_.snapshot();
    const auto g = grid();
    const Inks ink = inks();
    const double bx = g.plotLeft, by = g.stripCentre;
    const double bw = std::max(1.0, g.rightMargin - g.gutter - g.plotLeft);
    const double bh = std::max(1.0, g.dotsCentre - g.stripCentre);
    const double hx = dx + bx + 0.215 * bw, cy = by + 0.08 * bh;
    const double R = 0.316 * bh, r = 0.16 * bh;
    const double kx = dx + bx + 0.58 * bw, k = 0.104 * bh;
    const double L = std::max(r - 20, QFontMetricsF(sans(11)).lineSpacing());

    // The hour numerals around the ring.
    const QFont numeral = sans(11);
    const auto numerals = review::hourRingNumerals(localizer_);
    centred(p, numeral, ink.sec, {hx, cy - L}, qs(numerals[0]));
    centred(p, numeral, ink.sec, {hx + L, cy}, qs(numerals[1]));
    centred(p, numeral, ink.sec, {hx, cy + L}, qs(numerals[2]));
    centred(p, numeral, ink.sec, {hx - L, cy}, qs(numerals[3]));
    if (!s.hours.showsPattern) {
        p.setFont(sans(13));
        p.setPen(ink.sec);
        const double wide = 1.6 * r;
        drawWords(p, QRectF(hx - wide / 2, cy - 40, wide, 80), Qt::AlignCenter | Qt::TextWordWrap,
                  qs(model_.wording().noPattern));
    }
    // Its caption and sentence, centred under it.
    p.setFont(sans(12, Theme::FontWeight::medium));
    p.setPen(ink.ter);
    QRectF used;
    // As wide as the caption needs, up to the room the ring has on either side of its centre,
    // so it keeps to one line where it can ("last 30 days" is not cut in two).
    const QString caption = qs(model_.wording().hourCaption);
    const double room = 2 * std::max(R, hx - dx - bx);
    const double captionWidth = std::clamp(
        QFontMetricsF(sans(12, Theme::FontWeight::medium)).horizontalAdvance(caption) + 4, 2 * R,
        room);
    const QRectF captionBox(hx - captionWidth / 2, cy + R + g.snug, captionWidth, 200);
    drawWords(p, captionBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption, &used);
    if (s.hours.hourInsight) {
        p.setFont(sans(13));
        p.setPen(ink.sec);
        drawWords(p, QRectF(hx - captionWidth / 2, used.bottom() + g.hair, captionWidth, 200),
                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, qs(*s.hours.hourInsight));
    }

    // The category list beside the category ring.
    const QColor dots[] = {QColor(140, 237, 255), QColor(77, 217, 204), QColor(219, 160, 61)};
    const QFont row = sans(13);
    const QFontMetricsF rm(row);
    double y = cy - k;
    const double X = kx + k + g.snug;
    for (std::size_t i = 0; i < s.hours.categories.size(); ++i) {
        const auto& c = s.hours.categories[i];
        QColor dot = dots[i % 3];
        if (i > 2) dot.setAlphaF(0.6f);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QRectF(X, y + rm.height() / 2 - 3, 6, 6));
        leading(p, row, ink.sec, {X + 6 + g.tight, y}, qs(c.name));
        leading(p, row, ink.ter, {X + 6 + 2 * g.tight + rm.horizontalAdvance(qs(c.name)), y},
                QString::number(c.count));
        y += rm.height() + g.hair;
    }

    // After a leave: four counts over every stored day.
    const double line12 = QFontMetricsF(sans(12, Theme::FontWeight::medium)).lineSpacing();
    double ay = std::max(cy + R + g.snug, g.legendTop - g.step - (5 * line12 + 4 * g.hair));
    ay += leading(p, sans(12, Theme::FontWeight::medium), ink.ter, {kx - k, ay},
                  qs(model_.wording().afterLeave));
    const QFont pair = sans(12);
    const QFontMetricsF pm(pair);
    for (const auto& check : s.hours.leaveChecks) {
        ay += g.hair;
        // A count of none is quieter than the others in the tertiary ink, opaque: at a lower
        // opacity the words sink into a lit cloud behind them.
        const QColor colour = check.count > 0 ? ink.sec : ink.ter;
        leading(p, pair, colour, {kx - k, ay}, qs(check.label));
        leading(p, pair, colour, {kx - k + pm.horizontalAdvance(qs(check.label)) + 6, ay},
                QString::number(check.count));
        ay += pm.height();
    }
}

}  // namespace lumivex::ui
