#include "lumivex/ui/launcher/QuietLink.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "lumivex/ui/launcher/LauncherLook.h"
#include "lumivex/ui/launcher/LitFade.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::launcher {

QuietLink::QuietLink(const QString& title, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    fade_ = new LitFade(this);
    setTitle(title);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void QuietLink::setTitle(const QString& title) {
    // The button's own text would turn "&" into a mnemonic; the title is drawn as written.
    setAccessibleName(title);
    if (title_ == title) return;
    title_ = title;
    updateGeometry();
    update();
}

void QuietLink::setOperable(bool operable) {
    setFocusPolicy(operable ? Qt::TabFocus : Qt::NoFocus);
    if (!operable && hasFocus()) clearFocus();
}

void QuietLink::setPointSize(double size) {
    pointSize_ = size;
    updateGeometry();
    update();
}

QFont QuietLink::font() const {
    QFont f = sans(pointSize_, Theme::FontWeight::regular, true);
    // By day its dark teal is hardly told from the dark text beside it: the underline marks it as
    // a link. At night its light teal does, and the underline comes under the pointer.
    f.setUnderline(hovering_ || appearanceOf(this) == Theme::Appearance::light);
    return f;
}

QSize QuietLink::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(title_))) + 2,
                 static_cast<int>(std::ceil(metrics.height())) + 2);
}

void QuietLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Under the pointer the ink lights up at night; by day the light teal would all but vanish
    // on the pale sky, so it deepens toward the text's ink instead.
    const bool day = appearanceOf(this) == Theme::Appearance::light;
    const QColor ink =
        mixColor(color(this, Theme::moveCore), color(this, day ? Theme::textPri : Theme::moveLight),
                 fade_->progress());
    SkyHalo::paint(painter, rect().adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, title_,
                   font(), ink);
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(rect().adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, title_);
    if (hasFocus()) {
        QPen ring(color(this, Theme::moveLight, 0.8));
        ring.setWidthF(1.5);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
}

void QuietLink::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    fade_->setLit(true);
    update();
    QAbstractButton::enterEvent(event);
}

void QuietLink::leaveEvent(QEvent* event) {
    hovering_ = false;
    fade_->setLit(false);
    update();
    QAbstractButton::leaveEvent(event);
}

void QuietLink::keyPressEvent(QKeyEvent* event) {
    // Space runs it on the press; Return is the app's one Return filter's (ReturnActivates).
    if (event->key() == Qt::Key_Space) {
        if (action_) action_();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace lumivex::ui::launcher
