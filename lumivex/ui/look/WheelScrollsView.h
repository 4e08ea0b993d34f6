#pragma once

#include <QObject>

class QWidget;

namespace lumivex::ui {

// The mouse wheel scrolls the view; it changes a value only where the keyboard is.
//
// A drop-down or a number or time field takes the wheel as a step of its value, and Qt hands it
// every wheel turn that passes under the pointer: a person scrolling Rules or Settings would
// change the rest mode, a schedule's hour or a notice setting without seeing it. One
// application-level filter gives such a control's wheel to the view around it unless the
// control has the keyboard, and keeps a turn of the wheel from giving it the keyboard.
class WheelScrollsView final : public QObject {
  public:
    // Installs the filter once, on the application object; nothing without one.
    static void ensureInstalled();
    static bool installed();

    // Whether a wheel turn over `control` is handed to the view around it: a drop-down or a
    // number or time field that does not have the keyboard.
    static bool passesWheelOn(const QWidget* control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit WheelScrollsView(QObject* parent) : QObject(parent) {}
};

}  // namespace lumivex::ui
