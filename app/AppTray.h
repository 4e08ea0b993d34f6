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
// The icon follows the desktop's tray: it docks whenever one appears, also after the app (a
// panel that starts after the apps of the login, or again after a display came back).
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

    // Whether the desktop offers a tray for the icon now.
    static bool trayPresent();
    // For a start without the window: runs `open` once, `wait` seconds from now (on the loop's
    // clock), when no tray has appeared by then, so the person is not left with neither icon nor
    // window (and no way to quit but another launch).
    void openIfNoTrayAfter(TimeInterval wait, std::function<void()> open);

  private:
    // The panel is built at its first showing: a start does not wait for a panel nobody opened.
    ui::tray::MenuBarPanel& panel();
    void refreshPanel();

    Environment env_;
    QPointer<QSystemTrayIcon> icon_;
    QPointer<ui::tray::MenuBarPanel> panel_;
    std::vector<Subscription> subscriptions_;
    TaskHandle noTrayCheck_;
};

}  // namespace lumivex::app
