#include "lumivex/ui/launcher/ModeRowView.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "lumivex/ui/launcher/LauncherLook.h"
#include "lumivex/ui/launcher/LitFade.h"
#include "lumivex/ui/launcher/ModeIcon.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::launcher {

namespace {
constexpr double kVerticalPadding = 6;
constexpr double kIconWidth = 20;
constexpr double kSpacing = 10;
}  // namespace

ModeRowView::ModeRowView(lumivex::launcher::LauncherModel& model, QWidget* parent)
    : QAbstractButton(parent), model_(model) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    icon_ = new ModeIcon(this);
    fade_ = new LitFade(this);
    connect(this, &QAbstractButton::clicked, this, [this] { model_.select(row_.id); });
}

void ModeRowView::setRow(const lumivex::launcher::LauncherModel::ModeRow& row, double widthFactor) {
    row_ = row;
    widthFactor_ = widthFactor;
    setObjectName(qs(row.id));
    setAccessibleName(qs(row.accessibleLabel));
    setAccessibleDescription(qs(row.summary));
    setToolTip(qs(row.summary));
    icon_->setSymbol(qs(row.icon));
    fade_->setLit(row.lit);
    updateGeometry();
    update();
}

void ModeRowView::setOperable(bool operable) {
    setFocusPolicy(operable ? Qt::TabFocus : Qt::NoFocus);
}

QFont ModeRowView::nameFont() const {
    return sans(15 + 2 * widthFactor_);
}

QRectF ModeRowView::nameRect() const {
    const QFontMetricsF metrics(nameFont());
    return QRectF(kIconWidth + kSpacing, kVerticalPadding, metrics.horizontalAdvance(qs(row_.name)),
                  metrics.height());
}

QColor ModeRowView::nameColor() const {
    return mixColor(color(this, Theme::textSec), color(this, Theme::textPri), fade_->progress());
}

void ModeRowView::setNameHidden(bool hidden) {
    if (nameHidden_ == hidden) return;
    nameHidden_ = hidden;
    update();
}

QSize ModeRowView::sizeHint() const {
    const QFontMetricsF name(nameFont());
    const QFontMetricsF detail(sans(13));
    const double width = kIconWidth + kSpacing + name.horizontalAdvance(qs(row_.name)) + kSpacing +
                         detail.horizontalAdvance(qs(row_.detail));
    return QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(name.height() + 2 * kVerticalPadding)));
}

void ModeRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor text = nameColor();
    icon_->setColor(text);
    const QFont name = nameFont();
    const QFontMetricsF nameMetrics(name);
    const double baseline = kVerticalPadding + nameMetrics.ascent();
    icon_->move(0, static_cast<int>(baseline - icon_->height() + 3));

    double x = kIconWidth + kSpacing;
    painter.setFont(name);
    painter.setPen(nameHidden_ ? Qt::transparent : text);
    const QString nameText = qs(row_.name);
    if (!nameHidden_) SkyHalo::paint(painter, QPointF(x, baseline), nameText, name, text);
    painter.drawText(QPointF(x, baseline), nameText);
    x += nameMetrics.horizontalAdvance(nameText) + kSpacing;

    const QFont detail = sans(13);
    painter.setFont(detail);
    painter.setPen(color(this, Theme::textSec));
    const QFontMetricsF detailMetrics(detail);
    const QString elided =
        detailMetrics.elidedText(qs(row_.detail), Qt::ElideRight, std::max(0.0, width() - x));
    SkyHalo::paint(painter, QPointF(x, baseline), elided, detail, color(this, Theme::textSec));
    painter.drawText(QPointF(x, baseline), elided);

    if (hasFocus()) {
        QPen ring(color(this, Theme::moveLight, 0.6));
        ring.setWidthF(1);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(ring);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

void ModeRowView::enterEvent(QEnterEvent* event) {
    model_.setHoveredModeID(row_.id);
    QAbstractButton::enterEvent(event);
}

void ModeRowView::leaveEvent(QEvent* event) {
    model_.leaveModeRow(row_.id);
    QAbstractButton::leaveEvent(event);
}

void ModeRowView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            model_.moveCandidate(-1);
            break;
        case Qt::Key_Down:
            model_.moveCandidate(1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            model_.select(row_.id);
            break;
        default:
            QAbstractButton::keyPressEvent(event);
            return;
    }
    event->accept();
}

void ModeRowView::focusInEvent(QFocusEvent* event) {
    model_.setFocusedModeID(row_.id);
    QAbstractButton::focusInEvent(event);
}

void ModeRowView::focusOutEvent(QFocusEvent* event) {
    if (model_.focusedModeID() == row_.id) model_.setFocusedModeID(std::nullopt);
    QAbstractButton::focusOutEvent(event);
}

}  // namespace lumivex::ui::launcher
