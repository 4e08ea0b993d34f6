#include "AppTray.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include "lumivex/model/Intent.h"
#include "lumivex/present/tray/TrayActions.h"
#include "lumivex/present/tray/TrayInputs.h"
#include "lumivex/ui/tray/MenuBarGlyph.h"
#include "lumivex/ui/tray/MenuBarPanel.h"

namespace lumivex::app {

AppTray::AppTray(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    AppShell& shell = env_.shell;
    icon_ = new QSystemTrayIcon(this);
    auto configured = [&shell] { return alwaysOnConfigured(shell.intent()); };
    icon_->setIcon(QIcon(QPixmap::fromImage(ui::tray::MenuBarGlyph::render(configured()))));
    icon_->setToolTip("Lumivex");

    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason) {
        if (panel_ && panel_->isVisible()) {
            panel_->hide();
            return;
        }
        QRect anchor = icon_->geometry();
        if (anchor.isEmpty()) anchor = QRect(QCursor::pos(), QSize(1, 1));
        panel().popUpNear(anchor);
    });
    auto redraw = [this, configured] {
        env_.loop.post([this, configured] {
            if (icon_) {
                icon_->setIcon(
                    QIcon(QPixmap::fromImage(ui::tray::MenuBarGlyph::render(configured()))));
            }
            refreshPanel();
        });
    };
    subscriptions_.push_back(
        shell.intent().onAmbientCategories([redraw](const Intent::CategorySet&) { redraw(); }));
    subscriptions_.push_back(
        shell.intent().onAmbientRules([redraw](const TargetRuleSet&) { redraw(); }));
    const EnginePublished& p = shell.published();
    auto refresh = [this](auto&&...) { env_.loop.post([this] { refreshPanel(); }); };
    subscriptions_.push_back(p.state.subscribeDidChange(refresh));
    subscriptions_.push_back(p.interventionPhase.subscribeDidChange(refresh));
    subscriptions_.push_back(p.health.subscribeDidChange(refresh));
    subscriptions_.push_back(shell.settingsWarning().subscribeDidChange(refresh));
    subscriptions_.push_back(p.intentionalUseStatus.subscribeDidChange(refresh));
    subscriptions_.push_back(p.pausedUntil.subscribeDidChange(refresh));
    subscriptions_.push_back(p.activeCapabilities.subscribeDidChange(refresh));
    subscriptions_.push_back(shell.guardLifecycle().endsAt().subscribeDidChange(refresh));
    // Shown whether or not a tray is there now: Qt docks a shown icon when a tray appears later
    // (the XEmbed tray manager's announcement, a StatusNotifier watcher that registers again) and
    // again when the tray is replaced. An icon left unshown for want of a tray never docks.
    icon_->show();
}

AppTray::~AppTray() {
    noTrayCheck_.cancel();
    subscriptions_.clear();
    delete panel_;
    delete icon_;
}

bool AppTray::trayPresent() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void AppTray::openIfNoTrayAfter(TimeInterval wait, std::function<void()> open) {
    noTrayCheck_.cancel();
    noTrayCheck_ = env_.loop.postAfter(wait, [open = std::move(open)] {
        if (!trayPresent()) open();
    });
}

ui::tray::MenuBarPanel& AppTray::panel() {
    if (panel_) return *panel_;
    ui::tray::MenuBarPanel::Host host;
    host.model = [this] {
        return MenuBarPanelModel::make(menuBarPanelInputs(env_.shell, env_.localizer),
                                       env_.localizer, env_.calendar);
    };
    host.act = [this](MenuBarPanelModel::Action action) {
        performTrayAction(env_.shell, action, env_.openMain);
        refreshPanel();
    };
    host.pause = [this](double seconds) {
        pauseFromTray(env_.shell, seconds);
        refreshPanel();
    };
    host.openMain = env_.openMain;
    host.openSettings = env_.openSettings;
    host.quit = env_.requestQuit;
    panel_ = new ui::tray::MenuBarPanel(std::move(host), env_.localizer);
    return *panel_;
}

void AppTray::refreshPanel() {
    if (panel_ && panel_->isVisible()) panel_->refresh();
}

}  // namespace lumivex::app
