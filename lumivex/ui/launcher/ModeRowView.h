#pragma once

#include <QAbstractButton>
#include <functional>

#include "lumivex/present/launcher/LauncherModel.h"

namespace lumivex::ui::launcher {

class ModeIcon;

// One mode in the launcher's list: its symbol, name and what it interrupts, brighter while
// hovered or focused. A click, Space or Return selects it; the arrows move among the rows.
class ModeRowView : public QAbstractButton {
  public:
    ModeRowView(lumivex::launcher::LauncherModel& model, QWidget* parent = nullptr);

    const std::string& modeID() const { return row_.id; }
    const std::string& name() const { return row_.name; }
    void setRow(const lumivex::launcher::LauncherModel::ModeRow& row, double widthFactor);
    void setOperable(bool operable);

    // Where the name is drawn, its font and colour, for a name travelling to or from this row.
    QFont nameFont() const;
    QRectF nameRect() const;
    QColor nameColor() const;
    // While a travelling copy stands in for it.
    void setNameHidden(bool hidden);
    bool nameHidden() const { return nameHidden_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(120, sizeHint().height()); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    lumivex::launcher::LauncherModel& model_;
    lumivex::launcher::LauncherModel::ModeRow row_;
    double widthFactor_ = 0;
    bool nameHidden_ = false;
    ModeIcon* icon_ = nullptr;
    class LitFade* fade_ = nullptr;
};

}  // namespace lumivex::ui::launcher
