#include "lumivex/ui/door/SurfaceWidgets.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QVariantAnimation>
#include <cmath>

#include "lumivex/present/door/DoorEntrances.h"
#include "lumivex/theme/Theme.h"
#include "lumivex/ui/door/SurfaceSymbols.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/Easing.h"
#include "lumivex/ui/look/FocusRing.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

// ---- Entrance ----

DadiEntrance* DadiEntrance::apply(QWidget* element, DadiArrival way, double at) {
    auto* entrance = new DadiEntrance(element, way, at);
    element->setGraphicsEffect(entrance);
    element->installEventFilter(entrance);
    if (element->isVisible()) entrance->start();
    return entrance;
}

DadiEntrance::DadiEntrance(QWidget* element, DadiArrival way, double at)
    : QGraphicsEffect(element), way_(way), at_(at) {}

void DadiEntrance::start() {
    if (started_) return;
    started_ = true;
    reduceMotion_ = reduceMotionOf(static_cast<QWidget*>(parent()));
    auto* pause = new QPauseAnimation(
        int(std::lround(1000 * (reduceMotion_ ? DoorEntrance::kReducedMotionAt : at_))));
    auto* move = new QVariantAnimation;
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    if (reduceMotion_) {
        move->setDuration(200);
    } else {
        move->setDuration(way_ == DadiArrival::resolve ? 620 : 520);
        move->setEasingCurve(toQEasingCurve({0.22, 1, 0.36, 1}));
    }
    connect(move, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    group_.addAnimation(pause);
    group_.addAnimation(move);
    group_.start();
}

void DadiEntrance::setFade(double fade) {
    fade_ = fade;
    update();
}

void DadiEntrance::finish() {
    start();
    group_.setCurrentTime(group_.totalDuration());
    progress_ = 1;
    update();
}

bool DadiEntrance::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Show) start();
    return false;
}

QRectF DadiEntrance::boundingRectFor(const QRectF& rect) const {
    return rect.adjusted(0, 0, 0, 8);
}

void DadiEntrance::draw(QPainter* painter) {
    if (progress_ <= 0 || fade_ <= 0) return;
    const double rise = reduceMotion_ ? 0 : (way_ == DadiArrival::resolve ? 6 : 8);
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * progress_ * fade_);
    painter->drawPixmap(QPointF(offset) + QPointF(0, rise * (1 - progress_)), source);
    painter->restore();
}

// ---- Symbol button ----

SymbolButton::SymbolButton(Symbol symbol, const QString& label, ButtonStyle style, QWidget* parent)
    // Room for the 17 point symbol and the 9 point gap before the label.
    : LookButton(QString(5, QChar(0x2002)) + label, std::move(style), parent),
      symbol_(symbol),
      label_(label) {
    setAccessibleName(label);
}

void SymbolButton::paintEvent(QPaintEvent* event) {
    LookButton::paintEvent(event);
    const ButtonLook look = currentLook();
    const QFontMetricsF metrics(look.font);
    const double textWidth = metrics.horizontalAdvance(text());
    const double left = (width() - textWidth) / 2;
    QPainter p(this);
    const QRectF box(left, (height() - 17) / 2.0, 17, 17);
    paintSurfaceSymbol(p, symbol_, box, look.text, 1.7);
}

// ---- Keycap ----

Keycap::Keycap(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {}

QSize Keycap::sizeHint() const {
    const QFontMetricsF metrics(toQFont(Theme::Sans::keycap));
    const int w = std::max(22, int(std::ceil(metrics.horizontalAdvance(label_) + 14)));
    return QSize(w, 22);  // 21 high, raised 1
}

void Keycap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cap(0.5, 0.5, width() - 1.0, 20);
    QPainterPath shape;
    shape.addRoundedRect(cap, 5, 5);
    p.fillPath(shape, resolve(Theme::keycapFill, Theme::Appearance::dark));
    const QColor line = resolve(Theme::keycapLine, Theme::Appearance::dark);
    p.setPen(QPen(line, 1));
    p.drawPath(shape);
    p.fillRect(QRectF(cap.left() + 1, cap.bottom() - 2, cap.width() - 2, 1), line);
    p.setFont(toQFont(Theme::Sans::keycap));
    p.setPen(resolve(Theme::textPri, Theme::Appearance::dark));
    p.drawText(cap, Qt::AlignCenter, label_);
}

// ---- Link button ----

ContinueRow::ContinueRow(const Options& options, std::function<void()> onConfirm,
                         std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
    auto* buttons = new QHBoxLayout(this);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(options.spacing);
    buttons->addStretch(1);
    auto* confirm = new LookButton(options.confirm, options.style, this);
    confirm->setObjectName(options.prefix + ".confirm");
    connect(confirm, &QAbstractButton::clicked, this, std::move(onConfirm));
    buttons->addWidget(confirm);
    auto* back = new LinkButton(options.back, this);
    back->setObjectName(options.prefix + ".back");
    connect(back, &QAbstractButton::clicked, this, std::move(onBack));
    buttons->addWidget(back);
    buttons->addStretch(1);
}

LinkButton::LinkButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QFont font = QApplication::font();
    font.setPixelSize(15);  // 14.5 points, rounded to the pixel grid
    setFont(font);
}

namespace {
// Room round the text for the focus ring.
constexpr int kLinkPadX = 7;
constexpr int kLinkPadY = 4;
}  // namespace

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2 * kLinkPadX,
                 metrics.height() + 3 + 2 * kLinkPadY);
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QColor ink = resolve(Theme::textSec, Theme::Appearance::dark);
    // Under the pointer the text brightens by 0.18 towards white.
    p.setPen(hovering_ ? mixColor(ink, Qt::white, 0.18) : ink);
    const QFontMetricsF metrics(font());
    const QPointF origin(kLinkPadX, kLinkPadY + metrics.ascent());
    SkyHalo::paint(p, origin, text(), font(), ink);
    p.drawText(origin, text());
    const double y = origin.y() + 2.5;
    p.setPen(QPen(resolve(Theme::ruleStrong, Theme::Appearance::dark), 1));
    p.drawLine(QPointF(kLinkPadX, y), QPointF(kLinkPadX + metrics.horizontalAdvance(text()), y));
    if (hasFocus() && keyboardFocus_.fromKeyboard()) {
        // The ring the door's buttons wear when the keyboard is on them.
        paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1),
                       resolve(Theme::textPri, Theme::Appearance::dark));
    }
}

void LinkButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LinkButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LinkButton::focusInEvent(QFocusEvent* event) {
    keyboardFocus_.focusIn(event->reason());
    QAbstractButton::focusInEvent(event);
}

void LinkButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_.focusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
}

// ---- Symbol view ----

SymbolView::SymbolView(std::string symbol, QColor color, QSize size, double weight, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(color), size_(size), weight_(weight) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A drawn symbol is decoration; what it means is said by the control around it.
    AccessibleFacts::of(this).hidden();
}

void SymbolView::paint(QPainter& painter, const std::string& symbol, const QRectF& box,
                       const QColor& color, double weight) {
    paintSurfaceSymbol(painter, symbol, box, color, weight);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintSurfaceSymbol(p, symbol_, QRectF(rect()), color_, weight_);
}

}  // namespace lumivex::ui
