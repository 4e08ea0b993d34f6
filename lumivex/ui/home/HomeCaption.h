#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "lumivex/platform/text/Localizer.h"

class QLabel;
class QFrame;

namespace lumivex::home {
class HomeModel;
class MoonModel;
}  // namespace lumivex::home

namespace lumivex::ui {

// The info mark beside the count: a click, Space or Return opens the "Recorded days" popover
// with the explanation of how days light the moon. It draws the moon's part of Home.
class MoonInfoMark final : public QAbstractButton {
  public:
    MoonInfoMark(home::MoonModel& moon, const Localizer& localizer, QWidget* parent);
    QSize sizeHint() const override { return {20, 20}; }
    QFrame* popover() const { return popover_; }
    // Shows or hides the popover as the model says.
    void sync();

  protected:
    void paintEvent(class QPaintEvent* event) override;
    void enterEvent(class QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    home::MoonModel& moon_;
    const Localizer& localizer_;
    bool over_ = false;
    QFrame* popover_ = nullptr;
    QLabel* body_ = nullptr;
};

// The caption under the open moon: "12 of 30" with the info mark, and the rule sentence.
class RecordCaption final : public QWidget {
  public:
    RecordCaption(home::HomeModel& model, const Localizer& localizer, QWidget* parent);
    // Reads the moon shown again and lays the caption out `width` wide.
    void refresh(double width, double textScale);
    MoonInfoMark* infoMark() const { return info_; }
    QString countText() const;

  private:
    home::HomeModel& model_;
    const Localizer& localizer_;
    QLabel* count_ = nullptr;
    QLabel* rule_ = nullptr;
    MoonInfoMark* info_ = nullptr;
};

}  // namespace lumivex::ui
