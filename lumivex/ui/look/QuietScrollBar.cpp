#include "lumivex/ui/look/QuietScrollBar.h"

#include <QScrollBar>

namespace lumivex::ui {

void setQuietScrollBar(QScrollBar* bar, QColor ink) {
    ink.setAlphaF(0.45f);
    bar->setStyleSheet(
        QString("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                " min-height: 24px; margin: 1px; }"
                "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                " { height: 0; border: none; background: none; }"
                "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                " { background: none; }")
            .arg(ink.name(QColor::HexArgb)));
}

}  // namespace lumivex::ui
