#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/settings/UpdateCheck.h"
#include "lumivex/present/shell/AppShell.h"

class QAction;
class QMainWindow;

namespace lumivex::app {

// The main window's menus: Lumivex (updates, Settings, Quit), View (Rules, Review) and Focus
// (start, end, pause), with their shortcuts, enabled as the engine and onboarding allow.
class AppMenus final : public QObject {
  public:
    struct Environment {
        AppShell& shell;
        MainLoop& loop;
        const Localizer& localizer;
        UserDefaults& defaults;
        LumivexUpdater& updater;
        std::function<void()> openSettings;
        std::function<void()> requestQuit;
    };

    AppMenus(Environment environment, QMainWindow& window);
    ~AppMenus() override;

    // The menu command with this object name ("rules", "startFocus", …).
    QAction* action(const QString& objectName) const;

  private:
    void build();
    void updateCommands();

    Environment env_;
    QPointer<QMainWindow> window_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::app
