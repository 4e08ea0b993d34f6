#pragma once

#include <Qt>

namespace lumivex::ui {

// Whether a control's focus came from the keyboard, so it draws its focus mark only then: Tab,
// Backtab and shortcuts mark it; a click or focus handed over by the program does not. A window
// that loses and regains activation keeps whatever mark its focus had.
class KeyboardFocus {
  public:
    void focusIn(Qt::FocusReason reason) {
        switch (reason) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                fromKeyboard_ = true;
                break;
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
                break;
            default:
                fromKeyboard_ = false;
                break;
        }
    }
    void focusOut(Qt::FocusReason reason) {
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            fromKeyboard_ = false;
    }
    // Read together with the widget's hasFocus().
    bool fromKeyboard() const { return fromKeyboard_; }

  private:
    bool fromKeyboard_ = false;
};

}  // namespace lumivex::ui
