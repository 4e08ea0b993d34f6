#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace lumivex::ui {

// Return and Enter act on the control the keyboard is on, in every window of the app, as at the
// door: a button, link, tile, switch or check box is clicked, a drop-down opens. Space keeps its
// own meaning, as the toolkit gives it.
//
// One application-level filter does it, and only for a control that leaves Return to its
// parents: a key press goes to the focused control first, and a control with a Return of its own
// (a field that submits, the moon, a mode row, a number that starts typing) keeps it. The press
// a control ignored is taken on its way to the parents, before a view's own Return (an onboarding
// step's forward button) sees it. Line edits and text fields are never clicked: their Return is
// theirs. One press, one action: a held Return's repeats are dropped while a control has the
// keyboard, so a repeat does not act again on what the first press opened.
class ReturnActivates final : public QObject {
  public:
    // Installs the filter once, on the application object; nothing without one.
    static void ensureInstalled();
    static bool installed();

    // Whether Return acts on `control` through this filter: an enabled button or drop-down
    // without an editable field, outside a dialog (whose Return is its default button's).
    static bool activates(const QWidget* control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ReturnActivates(QObject* parent) : QObject(parent) {}
    // The Return press last offered to a control, so that the same event handed on to its
    // parents is recognised.
    struct Offer {
        const QEvent* event = nullptr;
        unsigned long timestamp = 0;
        int key = 0;
        bool operator==(const Offer&) const = default;
    };
    Offer offer_;
    QPointer<QWidget> offeredTo_;
};

// Whether `event` is a Return or keypad Enter press with no modifier but the keypad's.
bool isPlainReturn(const QKeyEvent& event);

}  // namespace lumivex::ui
