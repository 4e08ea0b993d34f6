#include "lumivex/ui/look/BalancedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

namespace lumivex::ui {

BalancedLabel::BalancedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QStringList BalancedLabel::linesAt(int width) const {
    // Broken as the painter breaks a wrapped text: at word boundaries, in the label's font.
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out.push_back(text().mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return out;
}

int BalancedLabel::lineCount(int width) const {
    return int(linesAt(width).size());
}

int BalancedLabel::balancedWidth(int width) const {
    if (width <= 1 || text().isEmpty()) return width;
    if (width == cachedFor_ && text() == cachedText_ && font() == cachedFont_) return cachedWidth_;
    const int lines = lineCount(width);
    int narrowest = width;
    if (lines > 1) {
        // A wider line never breaks into more lines: the narrowest width with no more lines than
        // at the full width lies where the count first stays at `lines`.
        int low = 1;
        int high = width;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (lineCount(middle) <= lines) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        narrowest = low;
    }
    cachedFor_ = width;
    cachedText_ = text();
    cachedFont_ = font();
    cachedWidth_ = narrowest;
    return narrowest;
}

QRect BalancedLabel::textArea() const {
    const int m = margin();
    QRect area = contentsRect().adjusted(m, m, -m, -m);
    if (indent() > 0) area.setLeft(area.left() + indent());
    return area;
}

QStringList BalancedLabel::lines() const {
    return linesAt(balancedWidth(textArea().width()));
}

void BalancedLabel::paintEvent(QPaintEvent* event) {
    if (!wordWrap() || textFormat() != Qt::PlainText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    QRect area = textArea();
    const int full = area.width();
    const int width = balancedWidth(full);
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignRight) {
        area.setLeft(area.right() - width + 1);
    } else if (align & Qt::AlignHCenter) {
        area.setLeft(area.left() + (full - width) / 2);
    }
    area.setWidth(width);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&p, area, int(align) | Qt::TextWordWrap, option.palette, isEnabled(),
                          text(), foregroundRole());
}

}  // namespace lumivex::ui
