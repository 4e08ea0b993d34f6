#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "lumivex/desktop/HealthWording.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/card/InterventionWindows.h"
#include "lumivex/present/door/DoorOverlay.h"
#include "lumivex/present/settings/UpdateCheck.h"
#include "lumivex/present/shell/AppShell.h"

namespace lumivex::ui {
class HeroSkyView;
}

namespace lumivex::app {

// What the application hands every view it builds: the application object with the long-lived
// objects it owns (engine, store, intent, presenters, guard lifecycle, permissions), the loop and
// the services, and the requests a view may make of the application.
struct ViewContext {
    AppShell& shell;
    MainLoop& loop;
    const Localizer& localizer;
    const Calendar& calendar;
    UserDefaults& defaults;
    const Displays& displays;
    // Asks the application to quit (through the quit confirmation).
    std::function<void()> requestQuit;
    // Opens the Settings window.
    std::function<void()> openSettings;
    // The login item, the update wrapper and the desktop's accessibility trust, for Settings.
    LoginItem& loginItem;
    LumivexUpdater& updater;
    std::function<bool()> accessibilityTrusted = [] { return false; };
    // Opens the desktop's accessibility settings; true only when they opened.
    std::function<bool()> openAccessibilitySettings = [] { return false; };
    // The browsers this desktop has, by name, for Settings › Access; unset for a scenario's
    // simulated desktop, whose browsers are the coordinator's.
    std::function<std::vector<std::string>()> desktopBrowsers = {};
    // The browser in front whose pages the accessibility bus does not give, with why.
    std::function<std::optional<BrowserGap>()> browserGap;
    // The serial of the last View-menu command a Home received: Home is built anew each time
    // the window shows after a close, and receives only what came after it.
    std::int64_t homeCommandTaken = 0;
};

// Where each view comes into the app: one function per slot, called once by the application.
// Onboarding draws on `sky`, the main window's sky behind it; Home brings its own.
// The hour of the day every sky and colour scheme reads: the app's calendar at the loop's now,
// so the sky and the times the views write are in one zone.
std::function<double()> skyHour(const ViewContext& context);

QWidget* makeOnboardingView(ViewContext& context, ui::HeroSkyView* sky, QWidget* parent);
QWidget* makeHomeView(ViewContext& context, QWidget* parent);
QWidget* makeSettingsView(ViewContext& context, QWidget* parent);
// The door on screen and the card panel; they observe their presenters themselves.
std::unique_ptr<DoorOverlay> makeDoorOverlay(ViewContext& context);
std::unique_ptr<InterventionWindows> makeCardWindows(ViewContext& context);

}  // namespace lumivex::app
