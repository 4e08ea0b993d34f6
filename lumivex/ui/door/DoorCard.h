#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/door/DoorEntrances.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/ui/door/DadiStageRoot.h"

class QLineEdit;

namespace lumivex {
struct DoorWording;
}

namespace lumivex::ui {

class DadiEntrance;
class HoldToContinueButton;
enum class DadiArrival;

// The door's control `widget` is, by its name; none for anything else (the panel itself).
DoorControl doorControlOf(const QWidget* widget);

// The door itself, 620 points wide: the card (icon, headline, reason, Leave and Continue, what
// Leave does, the wrong-call link, the keyboard hint) or the typed-reason strip, drawn from the
// presenter's card. Every control calls one presenter operation.
class DoorCardBody final : public QWidget {
  public:
    DoorCardBody(DoorPresenter& presenter, const Localizer& localizer, MainLoop& loop,
                 QWidget* parent = nullptr);

    // The reason field while the strip is shown.
    QLineEdit* reasonField() const { return field_; }
    // Ends every element's arrival at once.
    void finishEntrances();
    // The stage's closing fade over every element, 1 … 0.
    void setFade(double fade);
    // Rebuilds the face when the presenter's card changed.
    void follow();

  private:
    void buildCard(const DoorPresenter::Card& card, const DoorWording& wording);
    void buildStrip(const DoorPresenter::TypedReason& strip, const DoorWording& wording);
    // Fills the keyboard hint row: what Return and Esc do with the keyboard where it is.
    void fillHint(const DoorWording& wording);
    // The keyboard moved: the hint says what Return does now.
    void followFocus(QWidget* now);
    void clear();
    // The element arrives as the door's entrances time it, or `at` seconds after it shows.
    QWidget* enter(QWidget* element, DoorEntrance::Element which);
    QWidget* enter(QWidget* element, DadiArrival arrival, double at);

    DoorPresenter& presenter_;
    const Localizer& localizer_;
    MainLoop& loop_;
    QWidget* face_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* disclosure_ = nullptr;         // what Leave does, on the card
    QWidget* hint_ = nullptr;              // the keyboard hint row, on the card
    QPointer<HoldToContinueButton> hold_;  // the held Continue, on a card with one
    DoorControl hintFocus_ = DoorControl::none;
    std::optional<DoorPresenter::CardState> shown_;
    bool shownPractice_ = false;
    std::string shownDisclosure_;
    bool shownReady_ = true;
    double fade_ = 1;
    std::vector<DadiEntrance*> entrances_;
};

// The door on one stage window: the card at W × 190/1440, H × 222/900, sheltered from the sky.
class DoorOverlayContent final : public DadiStageContent {
  public:
    DoorOverlayContent(DoorPresenter& presenter, const Localizer& localizer, MainLoop& loop,
                       QWidget* parent = nullptr);
    std::vector<QRectF> shelters() const override;
    void setFade(double fade) override;
    DoorCardBody* card() const { return card_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    DoorPresenter& presenter_;
    DoorCardBody* card_;
};

// The "Back in 9s" chip of a grant's last seconds; empty while no seconds are counted.
class DoorCountdownChipView final : public QWidget {
  public:
    DoorCountdownChipView(const DoorPresenter& presenter, const Localizer& localizer,
                          MainLoop& loop, QWidget* parent = nullptr);
    QString text() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const DoorPresenter& presenter_;
    const Localizer& localizer_;
};

}  // namespace lumivex::ui
