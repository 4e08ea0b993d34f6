#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;

namespace lumivex::ui {

// A frameless, always-on-top tool window of the intervention surfaces (the veil's panels and the
// card panel) that takes the keyboard and hands Escape to its own handler. It never grabs the
// keyboard and never bypasses the window manager, so the desktop can always switch away.
// Keys reach it through one application-level filter (InterventionKeyboard), installed when the
// first panel is made.
class KeyableInterventionPanel : public QWidget {
  public:
    // Sees every key press and release on the panel before its widgets do; true swallows it.
    using KeyMonitor = std::function<bool(const QKeyEvent&)>;

    explicit KeyableInterventionPanel(QWidget* parent = nullptr);
    ~KeyableInterventionPanel() override;

    // Run instead of passing Escape on; without one Escape goes on like any other key.
    void setEscapeHandler(std::function<void()> handler) { escapeHandler_ = std::move(handler); }
    const std::function<void()>& escapeHandler() const { return escapeHandler_; }
    void setKeyMonitor(KeyMonitor monitor) { keyMonitor_ = std::move(monitor); }

    // Shows the panel in front and gives it the keyboard without activating other windows. The
    // app's open menus and popups close first.
    void makeKey();

    // The panel `window` is, when it is one; none otherwise.
    static KeyableInterventionPanel* find(const QWidget* window);

  private:
    friend class InterventionKeyboard;
    std::function<void()> escapeHandler_;
    KeyMonitor keyMonitor_;
};

// The one Escape test: a key press of Escape, or one whose text is the ESC character. Never a
// release.
bool isEscape(const QKeyEvent& event);

// The application-level key filter of the intervention panels: on a panel, every key goes to its
// monitor first, and Escape the monitor lets through to its handler; keys of other windows pass
// untouched.
class InterventionKeyboard final : public QObject {
  public:
    static void ensureInstalled();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit InterventionKeyboard(QObject* parent) : QObject(parent) {}
    // The last event looked at and the widget it was looked at on: a key a child ignores goes
    // on to its parents as the same event, and is handled only once.
    struct Seen {
        const QEvent* event = nullptr;
        int type = 0;
        int key = 0;
        int modifiers = 0;
        unsigned long timestamp = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen last_;
    QPointer<QObject> lastWatched_;
};

}  // namespace lumivex::ui
