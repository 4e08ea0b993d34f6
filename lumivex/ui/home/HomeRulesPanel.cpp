#include "lumivex/ui/home/HomeRulesPanel.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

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
    // The card's shadow is painted by the panel under it (paintEvent), not by a graphics effect
    // on the card: an effect draws the card and all of Rules from a picture it keeps, and the
    // scroll bar inside showed its thumb where that picture had it, not where the form was.
    card_ = new Card(this);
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
    update();  // its shadow goes with it
}

void HomeRulesPanel::paintEvent(QPaintEvent*) {
    // A soft shadow 24 points under the card, fading out over about 35 points: rings of the
    // card's shape, each a little larger and fainter, drawn once per size.
    constexpr int kSpread = 36;
    constexpr int kDrop = 24;
    const QSize size = card_->size() + QSize(2 * kSpread, 2 * kSpread);
    if (shadow_.size() != size * devicePixelRatioF()) {
        shadow_ = QPixmap(size * devicePixelRatioF());
        shadow_.setDevicePixelRatio(devicePixelRatioF());
        shadow_.fill(Qt::transparent);
        QPainter p(&shadow_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = kSpread; i > 0; i -= 2) {
            const double t = double(i) / kSpread;  // 1 at the outside, 0 at the card's edge
            p.setBrush(QColor(0, 0, 0, int(std::lround(10 * (1 - t) * (1 - t) + 1))));
            const QRectF ring(kSpread - i, kSpread - i, card_->width() + 2 * i,
                              card_->height() + 2 * i);
            p.drawRoundedRect(ring, 16 + i, 16 + i);
        }
    }
    QPainter painter(this);
    painter.drawPixmap(card_->geometry().topLeft() + QPoint(-kSpread, -kSpread + kDrop), shadow_);
}

void HomeRulesPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!card_->geometry().contains(event->position().toPoint()) && close_) close_();
}

}  // namespace lumivex::ui
