#include "lumivex/ui/chip/FocusChipPanel.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "lumivex/theme/CategoryLook.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::chip {

namespace {

QColor white(double alpha) {
    QColor c(Qt::white);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QFont systemFont(double size, QFont::Weight weight) {
    QFont f;
    setDesignSize(f, size);
    f.setWeight(weight);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// One run of text in the pill: what, how and in which colour.
struct Run {
    QString text;
    QFont font;
    QColor color;
    double padding = 0;
};

}  // namespace

QRectF FocusChipPanel::compactIconRect(double x) const {
    return QRectF(x, (bandHeight_ - kCompactIcon) / 2, kCompactIcon, kCompactIcon);
}

FocusChipPanel::FocusChipPanel(FocusChipController& controller, MainLoop& loop,
                               const ChipPlacement& placement, double bandHeight)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      controller_(controller),
      side_(placement.side),
      bandHeight_(bandHeight),
      linger_(loop) {
    lingerWatch_ = linger_.changed().subscribe([this](Change) { update(); });
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setObjectName("ax.notch.countdown");
    const Rect& f = placement.frame;
    setGeometry(QRect(static_cast<int>(f.origin.x), static_cast<int>(f.origin.y),
                      static_cast<int>(f.size.width), static_cast<int>(f.size.height)));
    // One element: its label says what the chip shows and that it opens Lumivex; during a rest
    // and at a block's edge it offers what the hover button does as named actions.
    AccessibleFacts::of(this).leaf().press([this] { controller_.activate(); });
    updateAccessibility();
}

void FocusChipPanel::modelChanged() {
    updateAccessibility();
    update();
}

void FocusChipPanel::updateAccessibility() {
    const auto& model = controller_.model();
    std::vector<AccessibleFacts::NamedAction> actions;
    if (model) {
        setAccessibleName(qs(FocusChipLook::accessibilityLabel(*model, controller_.localizer())));
        if (const auto skip = FocusChipLook::skipRestActionName(*model, controller_.localizer()))
            actions.emplace_back(qs(*skip), [this] { controller_.skipRest(); });
        if (const auto choice = FocusChipLook::waitingChoiceTitle(*model))
            actions.emplace_back(qs(*choice), [this] { controller_.primaryChoice(); });
    }
    AccessibleFacts::of(this).actions(std::move(actions));
}

FocusChipController::OpenSurface FocusChipPanel::opener(MainLoop& loop) {
    return [&loop](FocusChipController& controller, const ChipPlacement& placement,
                   double bandHeight) -> std::unique_ptr<FocusChipSurface> {
        auto panel = std::make_unique<FocusChipPanel>(controller, loop, placement, bandHeight);
        panel->show();
        panel->raise();
        return panel;
    };
}

void FocusChipPanel::setHovering(bool hovering) {
    hovering_ = hovering;
    linger_.hover(hovering);
    update();
}

FocusChipLook::ExtraButton FocusChipPanel::extra() const {
    if (!controller_.model()) return FocusChipLook::ExtraButton::none;
    return FocusChipLook::extraButton(*controller_.model(), hovering_);
}

FocusChipPanel::Layout FocusChipPanel::layout() const {
    // Measured from the pill's runs; the chip hugs the notch side of the panel.
    Layout l;
    const auto& model = controller_.model();
    double contentWidth = 0;
    if (model) {
        const Localizer& loc = controller_.localizer();
        const auto expanded = FocusChipLook::doorExpanded(*model, linger_.lingering());
        QString text;
        QFont font = systemFont(13, QFont::DemiBold);
        switch (FocusChipLook::pill(*model)) {
            case FocusChipLook::Pill::countdown:
                text = qs(*expanded ? model->countdown->line(model->now, loc)
                                    : model->countdown->time(model->now, loc));
                if (!*expanded) contentWidth += kCompactIcon + 8;
                break;
            case FocusChipLook::Pill::announcement:
                text = qs(*model->announcement);
                break;
            case FocusChipLook::Pill::waiting:
                text = "Waiting";
                break;
            case FocusChipLook::Pill::clock: {
                const auto parts = FocusChipLook::clockParts(model->remaining);
                text = qs(parts.first + ":" + parts.second);
                if (model->snapshot->interval.isRest()) text = "Rest \u00B7 " + text;
                break;
            }
            case FocusChipLook::Pill::nothing:
                break;
        }
        contentWidth += QFontMetricsF(font).horizontalAdvance(text) + 2;
        if (extra() != FocusChipLook::ExtraButton::none) {
            l.extraTitle = extra() == FocusChipLook::ExtraButton::skip
                               ? qs(loc.text("Skip", "Notch chip button that ends the rest."))
                               : qs(*FocusChipLook::waitingChoiceTitle(*model));
            const double w =
                QFontMetricsF(systemFont(11, QFont::Medium)).horizontalAdvance(l.extraTitle) + 14;
            l.extra = QRectF(0, (bandHeight_ - 20) / 2, w, 20);
            contentWidth += 6 + w;
        }
    }
    const double lead = FocusChipLook::leadingPadding(side_);
    const double trail = FocusChipLook::trailingPadding(side_);
    const double w = std::min<double>(width(), lead + contentWidth + trail);
    const double x = side_ == ChipSide::trailing ? 0 : width() - w;
    l.chip = QRectF(x, 0, w, bandHeight_);
    if (!l.extra.isEmpty()) l.extra.moveRight(x + w - trail);
    return l;
}

QRectF FocusChipPanel::chipRect() const {
    return layout().chip;
}
QRectF FocusChipPanel::countdownIconRect() const {
    const auto& model = controller_.model();
    if (!model || FocusChipLook::pill(*model) != FocusChipLook::Pill::countdown) return {};
    if (*FocusChipLook::doorExpanded(*model, linger_.lingering())) return {};
    return compactIconRect(layout().chip.left() + FocusChipLook::leadingPadding(side_));
}
QRectF FocusChipPanel::extraButtonRect() const {
    return layout().extra;
}

void FocusChipPanel::paintEvent(QPaintEvent*) {
    const auto& model = controller_.model();
    if (!model) return;
    const Localizer& loc = controller_.localizer();
    const Layout l = layout();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The black tab: square at the top and on the notch side, rounded at the outer bottom.
    const double r = FocusChipLook::kOuterCornerRadius;
    const QRectF c = l.chip;
    QPainterPath tab;
    if (side_ == ChipSide::trailing) {
        tab.moveTo(c.topLeft());
        tab.lineTo(c.topRight());
        tab.lineTo(c.right(), c.bottom() - r);
        tab.quadTo(c.bottomRight(), QPointF(c.right() - r, c.bottom()));
        tab.lineTo(c.bottomLeft());
    } else {
        tab.moveTo(c.topLeft());
        tab.lineTo(c.topRight());
        tab.lineTo(c.bottomRight());
        tab.lineTo(c.left() + r, c.bottom());
        tab.quadTo(c.bottomLeft(), QPointF(c.left(), c.bottom() - r));
    }
    tab.closeSubpath();
    // On a desktop without a compositor a window has no see-through pixels: the panel's clear
    // part would show as a black block. The window takes the tab's shape instead (the X Shape
    // extension on X11), so only the tab is ever on screen, with or without a compositor.
    const QRegion shape(tab.toFillPolygon().toPolygon());
    if (mask() != shape) setMask(shape);
    p.fillPath(tab, Qt::black);

    std::vector<Run> runs;
    double x = c.left() + FocusChipLook::leadingPadding(side_);
    const auto expanded = FocusChipLook::doorExpanded(*model, linger_.lingering());
    switch (FocusChipLook::pill(*model)) {
        case FocusChipLook::Pill::countdown: {
            const NotchCountdown& cd = *model->countdown;
            if (*expanded) {
                runs.push_back(
                    {qs(cd.line(model->now, loc)), systemFont(13, QFont::Medium), white(0.94)});
            } else {
                // The category's own symbol in its colour; a hold wears a small lock badge on
                // the symbol's lower trailing corner.
                const QColor tint =
                    ui::resolve(Theme::categoryColor(cd.category), Theme::Appearance::dark);
                const QRectF icon = compactIconRect(x);
                paintSymbol(p, Theme::categoryIcon(cd.category), icon, tint,
                            SymbolStyle{1, SymbolFallback::scope});
                if (cd.granularity == NotchCountdown::Granularity::minutes) {
                    const QRectF badge(icon.right() - kBadge + 6, icon.bottom() - kBadge + 4,
                                       kBadge, kBadge);
                    p.setPen(Qt::NoPen);
                    p.setBrush(Qt::black);
                    p.drawEllipse(badge);
                    paintSymbol(p, Symbol::lockFill, badge.adjusted(1.5, 1.5, -1.5, -1.5),
                                Qt::white, SymbolStyle{1.3, SymbolFallback::dot});
                }
                x +=
                    kCompactIcon + (cd.granularity == NotchCountdown::Granularity::minutes ? 8 : 6);
                runs.push_back(
                    {qs(cd.time(model->now, loc)), systemFont(13, QFont::DemiBold), white(0.94)});
            }
            break;
        }
        case FocusChipLook::Pill::announcement:
            runs.push_back(
                {qs(*model->announcement), systemFont(13, QFont::DemiBold), white(0.92)});
            break;
        case FocusChipLook::Pill::waiting:
            runs.push_back({qs(loc.text("Waiting", "Notch chip at a block's edge.")),
                            systemFont(13, QFont::DemiBold), white(0.94)});
            break;
        case FocusChipLook::Pill::clock: {
            if (model->snapshot->interval.isRest()) {
                runs.push_back({qs(loc.text("Rest", "Notch chip clock prefix during a rest.")),
                                systemFont(11, QFont::Medium), white(0.62)});
                runs.push_back({qs(loc.text(" \u00B7 ", "Between Rest and the clock.")),
                                systemFont(11, QFont::Normal), white(0.35)});
            }
            const auto parts = FocusChipLook::clockParts(model->remaining);
            runs.push_back({qs(parts.first), systemFont(13, QFont::DemiBold), white(0.94)});
            runs.push_back({qs(loc.text(":", "Notch chip clock separator.")),
                            systemFont(13, QFont::Normal), white(0.38), 0.5});
            runs.push_back({qs(parts.second), systemFont(13, QFont::Medium), white(0.58)});
            break;
        }
        case FocusChipLook::Pill::nothing:
            break;
    }
    const double right =
        l.extra.isEmpty() ? c.right() - FocusChipLook::trailingPadding(side_) : l.extra.left() - 6;
    for (const Run& run : runs) {
        p.setFont(run.font);
        p.setPen(run.color);
        const QFontMetricsF fm(run.font);
        x += run.padding;
        const double w = fm.horizontalAdvance(run.text);
        const QString shown =
            x + w > right ? fm.elidedText(run.text, Qt::ElideMiddle, std::max(0.0, right - x))
                          : run.text;
        const double baseline = (bandHeight_ + fm.ascent() - fm.descent()) / 2;
        p.drawText(QPointF(x, baseline), shown);
        x += fm.horizontalAdvance(shown) + run.padding;
    }

    if (!l.extra.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.18));
        p.drawRoundedRect(l.extra, l.extra.height() / 2, l.extra.height() / 2);
        p.setFont(systemFont(11, QFont::Medium));
        p.setPen(white(0.85));
        p.drawText(l.extra, Qt::AlignCenter, l.extraTitle);
    }
    setAccessibleName(qs(FocusChipLook::accessibilityLabel(*model, loc)));
}

void FocusChipPanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovering(true);
}

void FocusChipPanel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

void FocusChipPanel::mousePressEvent(QMouseEvent* event) {
    const Layout l = layout();
    const QPointF at = event->position();
    if (!l.extra.isEmpty() && l.extra.contains(at)) {
        if (extra() == FocusChipLook::ExtraButton::skip) {
            controller_.skipRest();
        } else {
            controller_.primaryChoice();
        }
        return;
    }
    if (l.chip.contains(at)) controller_.activate();
}

}  // namespace lumivex::ui::chip
