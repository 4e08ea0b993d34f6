#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/shell/AppShell.h"

namespace lumivex::ui::tray {
class MenuBarPanel;
}

namespace lumivex::app {

// The tray icon, which stands in for the menu-bar extra: its panel says what is guarded and
// offers the actions of the moment; the glyph follows whether Always on has anything chosen.
class AppTray final : public QObject {
  public:
    struct Environment {
        AppShell& shell;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
        std::function<void()> openMain;
        std::function<void()> openSettings;
        std::function<void()> requestQuit;
    };

    explicit AppTray(Environment environment, QObject* parent = nullptr);
    ~AppTray() override;

  private:
    // The panel is built at its first showing: a start does not wait for a panel nobody opened.
    ui::tray::MenuBarPanel& panel();
    void refreshPanel();

    Environment env_;
    QPointer<QSystemTrayIcon> icon_;
    QPointer<ui::tray::MenuBarPanel> panel_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::app
