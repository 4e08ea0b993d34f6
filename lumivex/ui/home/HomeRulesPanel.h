#pragma once

#include <QPixmap>

#include <QWidget>
#include <functional>

#include "lumivex/theme/Motion.h"

class QGraphicsOpacityEffect;

namespace lumivex::ui {

// The Rules panel over Home: a clear layer over the whole window that closes the panel on a
// click outside its card, and the card holding the Rules view.
class HomeRulesPanel final : public QWidget {
  public:
    HomeRulesPanel(std::function<QWidget*(QWidget*)> makeRulesView, std::function<void()> close,
                   QWidget* parent);
    QWidget* card() const { return card_; }
    QWidget* content() const { return content_; }
    // Where the panel is on its way in or out: its opacity and the card's
    // vertical offset.
    void setTravel(const Theme::Travel& travel);
    const Theme::Travel& travel() const { return travel_; }

  protected:
    void resizeEvent(class QResizeEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void paintEvent(class QPaintEvent* event) override;

  private:
    void placeCard();

    std::function<void()> close_;
    Theme::Travel travel_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QWidget* card_ = nullptr;
    QWidget* content_ = nullptr;
    QPixmap shadow_;  // the card's shadow for its present size
};

}  // namespace lumivex::ui
