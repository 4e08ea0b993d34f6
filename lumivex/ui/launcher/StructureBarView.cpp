#include "lumivex/ui/launcher/StructureBarView.h"

#include <QPainter>
#include <QPainterPath>

#include "lumivex/ui/launcher/LauncherLook.h"
#include "lumivex/ui/look/AccessibleFacts.h"

namespace lumivex::ui::launcher {

using lumivex::launcher::StructureBar;
using lumivex::launcher::StructureBarPiece;

StructureBarView::StructureBarView(QWidget* parent) : QWidget(parent) {
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleFacts::of(this).hidden();
    setFocusPolicy(Qt::NoFocus);
}

void StructureBarView::setBar(const FocusStructure& structure, std::int64_t length,
                              const std::optional<lumivex::launcher::LiveInterval>& live) {
    if (structure_ == structure && length_ == length && live_ == live) return;
    structure_ = structure;
    length_ = length;
    live_ = live;
    update();
}

void StructureBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto pieces =
        StructureBar::layout(structure_, length_, live_, Size{double(width()), double(height())});
    for (const auto& piece : pieces) {
        const QRectF bar(piece.bar.origin.x, piece.bar.origin.y, piece.bar.size.width,
                         piece.bar.size.height);
        QPainterPath shape;
        shape.addRoundedRect(bar, piece.cornerRadius, piece.cornerRadius);
        switch (piece.fill) {
            case StructureBarPiece::Fill::plain:
                painter.fillPath(shape, color(this, Theme::textSec));
                break;
            case StructureBarPiece::Fill::dimmed:
                painter.fillPath(shape, color(this, Theme::textSec, 0.55));
                break;
            case StructureBarPiece::Fill::rule:
                painter.fillPath(shape, color(this, Theme::rule));
                break;
            case StructureBarPiece::Fill::live: {
                painter.fillPath(shape, color(this, Theme::textPri, 0.35));
                painter.save();
                painter.setClipPath(shape);
                const QRectF progress(piece.progress.origin.x, piece.progress.origin.y,
                                      piece.progress.size.width, piece.progress.size.height);
                painter.fillRect(progress, color(this, Theme::textPri));
                painter.restore();
                break;
            }
        }
    }
}

}  // namespace lumivex::ui::launcher
