#pragma once

#include <QAbstractButton>
#include <functional>

#include "lumivex/theme/Theme.h"

namespace lumivex::ui::onboarding {

// A button drawn as its words only, in a theme colour, brightening under the pointer. Space and
// Return run it. The title is shown as written ("&" included).
class PlainButton : public QAbstractButton {
  public:
    PlainButton(const QString& title, double pointSize, Theme::ThemeColor ink,
                std::function<void()> action, QWidget* parent = nullptr);

    void setWeight(QFont::Weight weight);
    const QString& title() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    QString title_;  // shown as written; not a mnemonic
    QFont font() const;
    double pointSize_;
    QFont::Weight weight_ = QFont::Normal;
    Theme::ThemeColor ink_;
    bool keyboardFocus_ = false;  // the ring shows only for focus from the keyboard
};

}  // namespace lumivex::ui::onboarding
