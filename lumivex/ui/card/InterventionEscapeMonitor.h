#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace lumivex::ui {

// Gives a card Escape when the card sits in a window that does not handle Escape itself. While
// it lives, it watches the application's key presses: Escape on the window of `host` runs
// `onEscape` and goes no further, unless that window is a KeyableInterventionPanel, whose own
// Escape handler decides. Keys of other windows, and every other key, pass unchanged.
class InterventionEscapeMonitor final : public QObject {
  public:
    InterventionEscapeMonitor(QWidget* host, std::function<void()> onEscape);
    ~InterventionEscapeMonitor() override;
    InterventionEscapeMonitor(const InterventionEscapeMonitor&) = delete;
    InterventionEscapeMonitor& operator=(const InterventionEscapeMonitor&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> host_;
    std::function<void()> onEscape_;
};

}  // namespace lumivex::ui
