#pragma once

#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/ui/launcher/MotionOverlay.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class QBoxLayout;
class QGraphicsOpacityEffect;

namespace lumivex::ui {
class PrimaryAction;
}

namespace lumivex::ui::launcher {

class EditableNumber;
class HeadingBox;
class ModeIcon;
class ModeRowView;
class QuietLink;
class RunningLinksRow;
class StructureBarView;

// The launcher's column beside the open moon: the selected mode's heading, then either the other
// modes, the structure sentence with its editable numbers, the bar, the length line, the task
// field and Start, or, while a Focus runs, its readout with the links acting on it. Home places it
// (see LauncherPlacement) and sets its width; everything it shows comes from the model.
class LauncherColumn : public QWidget {
  public:
    LauncherColumn(lumivex::launcher::LauncherModel& model, MainLoop& loop,
                   QWidget* parent = nullptr);

    // The column's width and Home's pane width, which scales the type.
    void setWidths(double columnWidth, double paneWidth);

    // Reads the model again.
    void refresh();

    // For tests and Home's keyboard order.
    QLineEdit* taskField() const { return task_; }
    QWidget* startButton() const;
    EditableNumber* number(lumivex::launcher::LauncherNumber number) const;
    const std::vector<ModeRowView*>& modeRows() const { return rows_; }
    QToolButton* moreButton() const { return more_; }
    QuietLink* editModesLink() const { return editModes_; }
    RunningLinksRow* readoutLinks() const { return readoutLinks_; }
    QLabel* headingLabel() const { return name_; }
    HeadingBox* heading() const { return heading_; }
    QLabel* messageLabel() const { return message_; }
    MotionOverlay* motionOverlay() const { return overlay_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildHeading(QVBoxLayout* column);
    void buildIdle(QVBoxLayout* column);
    void buildReadout(QVBoxLayout* column);
    void refreshHeading();
    void refreshModes();
    void refreshSentence();
    void refreshReadout();
    double widthFactor() const;
    void fitTimeRow(QBoxLayout* row, QWidget* lead, QWidget* ends);
    // Motion: notes where things stand as a motion begins, then draws each of its frames.
    void motionStarts(lumivex::launcher::LauncherModel::MotionKind kind);
    void motionFrame();
    MotionOverlay::Ink headingInk() const;
    std::optional<MotionOverlay::Ink> rowInk(const std::string& modeID) const;

    lumivex::launcher::LauncherModel& model_;
    MainLoop& loop_;
    double columnWidth_ = 420;
    double paneWidth_ = 1120;

    // Heading.
    HeadingBox* heading_ = nullptr;
    QWidget* iconBox_ = nullptr;
    ModeIcon* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* contract_ = nullptr;
    bool contractLit_ = false;

    // While idle.
    QWidget* idle_ = nullptr;
    QVBoxLayout* modeList_ = nullptr;
    std::vector<ModeRowView*> rows_;
    std::vector<std::string> rowIDs_;
    QWidget* moreBox_ = nullptr;
    QToolButton* more_ = nullptr;
    std::vector<std::array<std::string, 3>> menuModes_;  // id, name and symbol
    QuietLink* editModes_ = nullptr;
    QHBoxLayout* sentence_ = nullptr;
    std::vector<QWidget*> sentencePieces_;
    std::vector<lumivex::launcher::LauncherSentence::Piece> sentenceShape_;
    std::vector<EditableNumber*> numbers_;
    StructureBarView* bar_ = nullptr;
    QBoxLayout* idleTimeRow_ = nullptr;
    QLabel* lengthLine_ = nullptr;
    QLabel* hint_ = nullptr;
    QLineEdit* task_ = nullptr;
    QWidget* taskRule_ = nullptr;
    QLabel* message_ = nullptr;
    lumivex::ui::PrimaryAction* start_ = nullptr;

    // While a Focus runs.
    QWidget* readout_ = nullptr;
    QBoxLayout* readoutTimeRow_ = nullptr;
    QWidget* readoutLead_ = nullptr;
    QLabel* head_ = nullptr;
    QLabel* tail_ = nullptr;
    QLabel* ends_ = nullptr;
    StructureBarView* runningBar_ = nullptr;
    RunningLinksRow* readoutLinks_ = nullptr;

    Subscription changes_;

    // Motion.
    MotionOverlay* overlay_ = nullptr;
    std::optional<MotionOverlay::Ink> headingBefore_;
    std::map<std::string, MotionOverlay::Ink> rowsBefore_;
    QPixmap leaving_;
    QPoint leavingAt_;
    QGraphicsOpacityEffect* arriving_ = nullptr;
};

}  // namespace lumivex::ui::launcher
