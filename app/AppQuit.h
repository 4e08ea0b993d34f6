#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "QuitDialog.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/shell/AppShell.h"

class QWidget;

namespace lumivex::app {

// Quitting: a request from the menu, the tray, Home, a logout or a signal goes through the
// application object's quit gate, which may ask "Quit Lumivex?" while something is guarded; a
// quit that goes ahead ends the embedding servers this process started and the event loop.
class AppQuit final : public QObject {
  public:
    struct Environment {
        AppShell& shell;
        const Localizer& localizer;
        // The window the confirmation sits over, when it shows.
        std::function<QWidget*()> window;
        // The appearance the app shows now, which the confirmation wears.
        std::function<Theme::Appearance()> appearance;
        // Called once, just before the application ends.
        std::function<void()> ending;
    };

    explicit AppQuit(Environment environment, QObject* parent = nullptr);
    ~AppQuit() override;

    // A request to end the application; true when it ended (or will end at once).
    bool request(QuitReason reason);
    // The confirmation while it asks.
    QuitDialog* openDialog() const { return dialog_; }

  private:
    void terminate();

    Environment env_;
    QPointer<QuitDialog> dialog_;
    bool quitting_ = false;
};

}  // namespace lumivex::app
