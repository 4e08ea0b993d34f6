#include "lumivex/ui/rules/RulesControls.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::rules {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString literalButtonText(std::string_view text) {
    QString out = qs(text);
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QColor themeColor(const QWidget* widget, const Theme::ThemeColor& color) {
    return resolve(color, appearanceOf(widget));
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QFont sansFont(double size, Theme::FontWeight weight) {
    return toQFont(Theme::Sans::sans(size, weight));
}

void applyThemePalette(QWidget* widget) {
    const auto appearance = appearanceOf(widget);
    const auto c = [&](const Theme::ThemeColor& color) { return resolve(color, appearance); };
    const QColor window = c(Theme::sheetFill);
    const bool dark = appearance == Theme::Appearance::dark;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, c(Theme::textPri));
    palette.setColor(QPalette::Text, c(Theme::textPri));
    palette.setColor(QPalette::ButtonText, c(Theme::textPri));
    palette.setColor(QPalette::Base, mixColor(window, dark ? Qt::white : Qt::black, 0.06));
    palette.setColor(QPalette::AlternateBase, mixColor(window, dark ? Qt::white : Qt::black, 0.1));
    palette.setColor(QPalette::Button, mixColor(window, dark ? Qt::white : Qt::black, 0.1));
    palette.setColor(QPalette::PlaceholderText, c(Theme::textTer));
    palette.setColor(QPalette::Highlight, c(Theme::moveButton));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, c(Theme::textPri));
    palette.setColor(QPalette::Light, mixColor(window, Qt::white, 0.2));
    palette.setColor(QPalette::Mid, c(Theme::cardStroke));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        QColor off = c(Theme::textPri);
        off.setAlphaF(0.4f);
        palette.setColor(QPalette::Disabled, role, off);
    }
    widget->setPalette(palette);
}

void showNote(QLabel* label, const std::optional<lumivex::rules::FormNote>& note) {
    if (!note) {
        label->hide();
        label->clear();
        return;
    }
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(sansFont(13));
    label->setText(qs(note->text));
    setTextColor(label, themeColor(label, note->feedback ? Theme::sandCore : Theme::textSec));
    label->show();
}

// ---- SymbolButton ----

SymbolButton::SymbolButton(std::string symbol, int symbolSize, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
}

void SymbolButton::setSymbol(std::string symbol) {
    if (symbol_ == symbol) return;
    symbol_ = std::move(symbol);
    update();
}

void SymbolButton::setTint(std::optional<Theme::ThemeColor> tint) {
    tint_ = tint;
    update();
}

QSize SymbolButton::sizeHint() const {
    const int pad = 4;
    int width = symbolSize_ + 2 * pad;
    if (!text().isEmpty()) width += 6 + fontMetrics().horizontalAdvance(text());
    return {width, std::max(symbolSize_ + 2 * pad, fontMetrics().height() + 4)};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = themeColor(this, tint_.value_or(Theme::textSec));
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.35f);
    else if (isDown())
        color.setAlphaF(color.alphaF() * 0.6f);
    if (hovered_ && isEnabled()) {
        QColor wash = themeColor(this, Theme::cardFillBottom);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    if (hasFocus()) {
        QPen ring(themeColor(this, Theme::moveCore), 1.2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    const qreal top = (height() - symbolSize_) / 2.0;
    const QRectF symbolBox(text().isEmpty() ? (width() - symbolSize_) / 2.0 : 4, top, symbolSize_,
                           symbolSize_);
    paintSymbol(painter, symbol_, symbolBox, color);
    if (!text().isEmpty()) {
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(QRectF(symbolBox.right() + 6, 0, width(), height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

bool SymbolButton::hitButton(const QPoint& pos) const {
    if (!circular_) return QAbstractButton::hitButton(pos);
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    const qreal r = std::min(width(), height()) / 2.0;
    return std::hypot(d.x(), d.y()) <= r;
}

void SymbolButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- ToggleSwitch ----

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QColor fill =
        isChecked() ? themeColor(this, Theme::moveButton) : themeColor(this, Theme::cardStroke);
    if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    if (!isChecked()) {
        // Off, the pale track alone would all but vanish on the pale panel by day: it is
        // outlined in the quiet ink, by day and by night alike, so it stands out at 3:1.
        QColor outline = themeColor(this, Theme::textTer);
        outline.setAlphaF(outline.alphaF() * (isEnabled() ? 0.62f : 0.28f));
        painter.setPen(QPen(outline, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius - 0.75,
                                radius - 0.75);
        painter.setPen(Qt::NoPen);
    }
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    QColor knobColor(Qt::white);
    if (!isEnabled()) knobColor.setAlphaF(0.8f);
    painter.setBrush(knobColor);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setPen(QPen(themeColor(this, Theme::moveCore), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1,
                                radius + 1);
    }
}

}  // namespace lumivex::ui::rules
