#include "lumivex/ui/home/HomeCaption.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "lumivex/present/home/HomeModel.h"
#include "lumivex/ui/home/HomeGlyphs.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

MoonInfoMark::MoonInfoMark(home::MoonModel& moon, const Localizer& localizer, QWidget* parent)
    : QAbstractButton(parent), moon_(moon), localizer_(localizer) {
    setObjectName("ax.moon.info");
    setFixedSize(20, 20);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(
        qs(localizer.text("About the moon", "VoiceOver name of the moon's info mark.")));
    setAccessibleDescription(
        qs(localizer.text("Explains the count", "VoiceOver hint of the moon's info mark.")));
    connect(this, &QAbstractButton::clicked, this,
            [this] { moon_.setRecordInfoOpen(!moon_.recordInfoOpen()); });

    popover_ = new QFrame(this, Qt::Popup);
    popover_->setObjectName("ax.moon.info.popover");
    popover_->setFixedWidth(300);
    auto* layout = new QVBoxLayout(popover_);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(4);
    auto* title = new QLabel(
        qs(localizer.text("Recorded days", "Title of the moon's info popover.")), popover_);
    title->setTextFormat(Qt::PlainText);
    title->setFont(toQFont(Theme::Sans::sans(14, Theme::FontWeight::semibold)));
    body_ = new QLabel(popover_);
    body_->setTextFormat(Qt::PlainText);
    body_->setWordWrap(true);
    body_->setFont(toQFont(Theme::Sans::sans(13)));
    layout->addWidget(title);
    layout->addWidget(body_);
    popover_->installEventFilter(this);
}

void MoonInfoMark::sync() {
    const bool open = moon_.recordInfoOpen();
    if (open && !popover_->isVisible()) {
        body_->setText(qs(home::recordExplanation(moon_.shown(), localizer_)));
        popover_->adjustSize();
        const QPoint anchor = mapToGlobal(QPoint(width() / 2, 0));
        popover_->move(anchor.x() - popover_->width() / 2, anchor.y() - popover_->height() - 6);
        popover_->show();
    } else if (!open && popover_->isVisible()) {
        popover_->hide();
    }
    update();
}

void MoonInfoMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto appearance = appearanceOf(this);
    const bool bright = over_ || moon_.recordInfoOpen();
    drawHomeGlyph(p, Symbol::infoCircle, QRectF(3, 3, 14, 14),
                  resolve(bright ? Theme::textPri : Theme::textSec, appearance));
}

void MoonInfoMark::enterEvent(QEnterEvent* event) {
    over_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MoonInfoMark::leaveEvent(QEvent* event) {
    over_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MoonInfoMark::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        moon_.setRecordInfoOpen(!moon_.recordInfoOpen());
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool MoonInfoMark::eventFilter(QObject* watched, QEvent* event) {
    // Closing the popover the platform way (a click outside, Escape) writes false back.
    if (watched == popover_ && event->type() == QEvent::Hide) moon_.setRecordInfoOpen(false);
    return QAbstractButton::eventFilter(watched, event);
}

RecordCaption::RecordCaption(home::HomeModel& model, const Localizer& localizer, QWidget* parent)
    : QWidget(parent), model_(model), localizer_(localizer) {
    setObjectName("ax.caption.record");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    count_ = new QLabel(this);
    count_->setTextFormat(Qt::PlainText);
    SkyHalo::give(count_);
    info_ = new MoonInfoMark(model.moon(), localizer, this);
    row->addStretch(1);
    row->addWidget(count_, 0, Qt::AlignVCenter);
    row->addWidget(info_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    rule_ = new QLabel(qs(home::moonRule(localizer)), this);
    rule_->setTextFormat(Qt::PlainText);
    rule_->setWordWrap(true);
    rule_->setAlignment(Qt::AlignHCenter);
    rule_->setMaximumWidth(330);
    rule_->setFont(toQFont(Theme::Sans::footnote));
    SkyHalo::give(rule_);
    v->addLayout(row);
    v->addWidget(rule_, 0, Qt::AlignHCenter);
}

QString RecordCaption::countText() const {
    return count_->text();
}

void RecordCaption::refresh(double width, double textScale) {
    const auto appearance = appearanceOf(this);
    count_->setText(qs(home::recordCaption(model_.moon().shown(), localizer_)));
    count_->setFont(toQFont(Theme::serif(19 + 3 * textScale)));
    count_->setStyleSheet(
        QString("color: %1;").arg(resolve(Theme::textPri, appearance).name(QColor::HexArgb)));
    QColor rule = resolve(Theme::textPri, appearance);
    rule.setAlphaF(0.92 * rule.alphaF());
    rule_->setStyleSheet(QString("color: %1;").arg(rule.name(QColor::HexArgb)));
    // The info mark takes keyboard focus only while the launcher is open.
    info_->setFocusPolicy(model_.launcherOpen() ? Qt::TabFocus : Qt::NoFocus);
    info_->sync();
    const int w = int(width);
    const int ruleWidth = std::min(330, w);
    rule_->setFixedSize(ruleWidth, rule_->heightForWidth(ruleWidth));
    setFixedSize(w, count_->sizeHint().height() + 6 + rule_->height());
}

}  // namespace lumivex::ui
