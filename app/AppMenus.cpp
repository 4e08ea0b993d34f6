#include "AppMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "lumivex/present/AppSettings.h"
#include "lumivex/ui/platform/Observe.h"

namespace lumivex::app {

namespace {

QString text(const Localizer& l, std::string_view key, std::string_view comment) {
    return QString::fromUtf8(l.text(key, comment));
}

}  // namespace

AppMenus::AppMenus(Environment environment, QMainWindow& window)
    : QObject(&window), env_(std::move(environment)), window_(&window) {
    build();
}

AppMenus::~AppMenus() = default;

QAction* AppMenus::action(const QString& objectName) const {
    return window_ ? window_->findChild<QAction*>(objectName) : nullptr;
}

void AppMenus::build() {
    const Localizer& l = env_.localizer;
    QMenuBar* bar = window_->menuBar();
    auto add = [this](QMenu* menu, const QString& name, const QString& title,
                      const QKeySequence& keys, auto slot) {
        QAction* a = menu->addAction(title);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    AppShell& shell = env_.shell;
    QMenu* appMenu = bar->addMenu("Lumivex");
    // Present in every build; enabled only while the update service can start a check.
    QAction* updates =
        add(appMenu, "checkForUpdates",
            text(l, "Check for Updates\xE2\x80\xA6", "App menu: check for a newer version."),
            QKeySequence(), [this] { env_.updater.check(); });
    updates->setEnabled(env_.updater.checkEnabled());
    subscriptions_.push_back(env_.updater.updater().canCheckForUpdates().subscribeDidChange(
        [this, updates = QPointer<QAction>(updates)](const bool& can) {
            env_.loop.post([updates, can] {
                if (updates) updates->setEnabled(can);
            });
        }));
    appMenu->addSeparator();
    add(appMenu, "settings", text(l, "Settings\xE2\x80\xA6", "App menu: open Settings."),
        QKeySequence("Ctrl+,"), [this] { env_.openSettings(); });
    appMenu->addSeparator();
    add(appMenu, "quit", text(l, "Quit Lumivex", "App menu: quit the application."),
        QKeySequence("Ctrl+Q"), [this] { env_.requestQuit(); });

    QMenu* view = bar->addMenu(text(l, "View", "Menu title."));
    add(view, "rules", text(l, "Rules", "View menu: open Rules."), QKeySequence("Ctrl+1"),
        [&shell] { shell.raiseHome(HomeCommand::Destination::rules); });
    add(view, "review", text(l, "Review", "View menu: open Review."), QKeySequence("Ctrl+2"),
        [&shell] { shell.raiseHome(HomeCommand::Destination::review); });

    QMenu* focus = bar->addMenu(text(l, "Focus", "Menu title."));
    add(focus, "startFocus", text(l, "Start a Focus", "Focus menu: start the selected Focus."),
        QKeySequence("Ctrl+Shift+F"), [&shell] { shell.focus().quickStartFocus(); });
    add(focus, "endFocus", text(l, "End Focus", "Focus menu: end the running Focus."),
        QKeySequence("Ctrl+Shift+E"), [&shell] { shell.focus().endGuard(); });
    add(focus, "pauseFocus",
        text(l, "Pause 15 minutes", "Focus menu: pause the running Focus for 15 minutes."),
        QKeySequence("Ctrl+Shift+P"), [&shell] { shell.focus().pauseFocus(); });

    // The enabling follows the engine and the onboarding setting.
    const auto& p = shell.published();
    auto* observation = new ui::Observation(window_);
    auto update = [this] { env_.loop.post([this] { updateCommands(); }); };
    observation->keep(p.state.subscribeDidChange([update](const AppState&) { update(); }));
    observation->keep(
        p.interventionPhase.subscribeDidChange([update](const InterventionPhase&) { update(); }));
    observation->keep(env_.defaults.onChange(std::string(AppSettings::didOnboard.key), update));
    updateCommands();
}

void AppMenus::updateCommands() {
    if (!window_) return;
    const auto c = env_.shell.commands();
    action("rules")->setEnabled(c.rules);
    action("review")->setEnabled(c.review);
    action("startFocus")->setEnabled(c.startFocus);
    action("endFocus")->setEnabled(c.endFocus);
    action("pauseFocus")->setEnabled(c.pauseFocus);
}

}  // namespace lumivex::app
