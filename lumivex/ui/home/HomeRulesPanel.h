#pragma once

#include <QWidget>
#include <functional>

namespace lumivex::ui {

// The Rules panel over Home: a clear layer over the whole window that closes the panel on a
// click outside its card, and the card holding the Rules view.
class HomeRulesPanel final : public QWidget {
  public:
    HomeRulesPanel(std::function<QWidget*(QWidget*)> makeRulesView, std::function<void()> close,
                   QWidget* parent);
    QWidget* card() const { return card_; }
    QWidget* content() const { return content_; }

  protected:
    void resizeEvent(class QResizeEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;

  private:
    std::function<void()> close_;
    QWidget* card_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace lumivex::ui
