#include "lumivex/ui/home/HomeRulesPanel.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {

class Card final : public QWidget {
  public:
    explicit Card(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto appearance = appearanceOf(this);
        p.setBrush(resolve(Theme::sheetFill, appearance));
        p.setPen(QPen(resolve(Theme::sheetLine, appearance), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

HomeRulesPanel::HomeRulesPanel(std::function<QWidget*(QWidget*)> makeRulesView,
                               std::function<void()> close, QWidget* parent)
    : QWidget(parent), close_(std::move(close)) {
    setObjectName("ax.panel.rules");
    card_ = new Card(this);
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setBlurRadius(70);
    shadow->setOffset(0, 24);
    card_->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(36, 46, 36, 46);
    if (makeRulesView) content_ = makeRulesView(card_);
    if (content_) layout->addWidget(content_);
    fade_ = new QGraphicsOpacityEffect(this);
    fade_->setOpacity(1);
    fade_->setEnabled(false);
    setGraphicsEffect(fade_);
}

void HomeRulesPanel::setTravel(const Theme::Travel& travel) {
    if (travel == travel_) return;
    travel_ = travel;
    // Drawn through the effect only while it is see-through.
    fade_->setEnabled(travel.opacity < 1);
    fade_->setOpacity(std::clamp(travel.opacity, 0.0, 1.0));
    placeCard();
}

void HomeRulesPanel::resizeEvent(QResizeEvent*) {
    placeCard();
}

void HomeRulesPanel::placeCard() {
    // The card keeps its size on the way (its slight scale is left out: resizing would lay the
    // Rules view out again every frame); it fades and rises.
    const int w = std::max(0, std::min(940, width() - 40));
    const int h = std::max(0, std::min(812, height() - 40));
    card_->setGeometry((width() - w) / 2, (height() - h) / 2 + int(travel_.y), w, h);
}

void HomeRulesPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!card_->geometry().contains(event->position().toPoint()) && close_) close_();
}

}  // namespace lumivex::ui
