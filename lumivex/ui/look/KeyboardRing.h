#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace lumivex::ui {

// The app's focus ring for a window built of the toolkit's own controls (check boxes, drop-downs,
// push and tool buttons, a tab bar), whose own focus marks are too faint to be seen on the app's
// dark sheets. While such a control has the keyboard focus from the keyboard, the ring is drawn
// round it, in `ink` as every ring of the app is drawn; a click gives no ring, and leaving and
// regaining the window keeps it. Controls that draw their own ring are left alone.
//
// The window's controls should not draw a focus mark of their own: `kNoStyleMarks` is the style
// sheet rule that turns the toolkit's off.
class KeyboardRing final : public QObject {
  public:
    // Owned by `window`.
    static KeyboardRing* attach(QWidget* window, QColor ink);
    static constexpr const char* kNoStyleMarks = "*{outline:none}";

    // The control that wears the ring now, or null.
    QWidget* ringed() const;
    // The ring's drawn square, in the ringed control's coordinates (its parent's for the ring
    // widget itself); empty while no ring shows.
    QRect ringRect() const;
    // Gives `control` the focus as though the keyboard had moved it there when `ring` is true (a
    // control made again by a refresh keeps the ring its forerunner wore), else plainly.
    static void restoreFocus(QWidget* control, bool ring);

  private:
    class Ring;
    KeyboardRing(QWidget* window, QColor ink);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void follow(QWidget* control, bool fromKeyboard);
    void place();

    QPointer<QWidget> window_;
    QColor ink_;
    QPointer<QWidget> control_;
    bool fromKeyboard_ = false;
    QPointer<Ring> ring_;
    QMetaObject::Connection tabConnection_;
};

}  // namespace lumivex::ui
