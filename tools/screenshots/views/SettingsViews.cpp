// The tray panel in each state, the Settings tabs, and the countdown chip beside a simulated notch.
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Catalogue.h"
#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/simulated/MemoryLoginItem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/settings/AccessTab.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"
#include "lumivex/ui/chip/FocusChipPanel.h"
#include "lumivex/ui/settings/SettingsWindow.h"
#include "lumivex/ui/tray/MenuBarGlyph.h"
#include "lumivex/ui/tray/MenuBarPanel.h"

namespace lumivex::screenshots {
namespace {

constexpr double kNow = 1'800'000'000;

// A plain dark desktop behind a view that is a window of its own in the app.
class Backdrop : public QWidget {
  public:
    std::function<void(QPainter&)> paintExtra;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x2B, 0x3A, 0x4A));
        g.setColorAt(1, QColor(0x14, 0x1B, 0x22));
        p.fillRect(rect(), g);
        if (paintExtra) paintExtra(p);
    }
};

// The tray panel for one state, with the tray's two glyphs in a strip above it.
class TrayShot : public Backdrop {
  public:
    explicit TrayShot(MenuBarPanelInputs inputs) : inputs_(std::move(inputs)) {
        addEnglishPluralForms(localizer_);
        ui::tray::MenuBarPanel::Host host;
        host.model = [this] { return MenuBarPanelModel::make(inputs_, localizer_, calendar_); };
        panel_ = new ui::tray::MenuBarPanel(std::move(host), localizer_, this);
        panel_->setWindowFlags(Qt::Widget);
        panel_->move(40, 56);
        panel_->show();
        paintExtra = [](QPainter& p) {
            p.fillRect(QRect(0, 0, 4000, 28), QColor(0x0E, 0x12, 0x16));
            p.drawImage(QPointF(12, 5), ui::tray::MenuBarGlyph::render(true));
            p.drawImage(QPointF(40, 5), ui::tray::MenuBarGlyph::render(false));
        };
    }

  private:
    MenuBarPanelInputs inputs_;
    CatalogLocalizer localizer_;
    Calendar calendar_;
    ui::tray::MenuBarPanel* panel_ = nullptr;
};

MenuBarPanelInputs trayBase() {
    MenuBarPanelInputs in;
    in.alwaysOnLine = "Always on \u00B7 Adult and Gambling";
    in.modeName = "Deep work";
    in.canStart = true;
    in.coveredTargets = 4;
    return in;
}

void registerTray(const std::string& name, std::function<void(MenuBarPanelInputs&)> change) {
    Registration(name, [change](const Shot&) -> std::unique_ptr<QWidget> {
        MenuBarPanelInputs in = trayBase();
        change(in);
        return std::make_unique<TrayShot>(in);
    });
}

const bool trayRegistered = [] {
    registerTray("tray-idle", [](auto&) {});
    registerTray("tray-choice", [](auto& in) {
        in.choiceOpen = true;
        in.state = AppState::watching;
    });
    registerTray("tray-running", [](auto& in) {
        in.state = AppState::watching;
        in.guardEndsAt = Date::fromUnix(kNow + 3600);
    });
    registerTray("tray-grant", [](auto& in) {
        in.state = AppState::watching;
        in.grantExpiresAt = Date::fromUnix(kNow + 600);
    });
    registerTray("tray-health", [](auto& in) {
        in.state = AppState::watching;
        in.health = "The category model stopped; sites and apps you chose are still covered.";
    });
    registerTray("tray-paused", [](auto& in) {
        in.state = AppState::paused;
        in.pausedUntil = Date::fromUnix(kNow + 900);
    });
    return true;
}();

// The Settings window over in-memory services.
class SettingsShot : public Backdrop {
  public:
    explicit SettingsShot(int tab, bool failures) {
        PermissionCoordinator::Functions f;
        // Windows are captured without a grant in an X11 session, as on the desktop.
        f.screenProbe = [] { return PermissionState::granted(); };
        f.screenRequest = f.screenProbe;
        f.openSettings = [](PermissionCapability) { return false; };
        coordinator_ =
            std::make_unique<PermissionCoordinator>(loop_, queues_, defaults_, localizer_, f);
        coordinator_->retry(PermissionCapability::screenRecording());
        loop_.runUntilIdle();
        if (failures) loginItem_.registerFailure = Error{30, "Read-only file system"};
        ui::settings::SettingsWindow::Parts parts;
        parts.general = std::make_unique<GeneralTab>(
            GeneralTab::Services{loginItem_, defaults_, updater_, [this] { return quiet_; },
                                 [this](double s) { quiet_ = s; }},
            localizer_);
        if (failures) parts.general->setLaunchAtLogin(true);
        parts.access = std::make_unique<AccessTab>(
            AccessTab::Services{*coordinator_,
                                loop_,
                                [] { return true; },
                                [] { return false; },
                                [] {},
                                {},
                                [] {
                                    return std::vector<std::string>{"Chromium", "Firefox"};
                                }},
            localizer_);
        parts.data = std::make_unique<DataTab>(DataTab::Actions{}, localizer_);
        parts.dataInputs = [failures] {
            DataTab::Inputs in{128, 14, std::nullopt, std::nullopt, failures, failures};
            if (failures) in.persistenceWarning = "The history file could not be written.";
            return in;
        };
        window_ = new ui::settings::SettingsWindow(std::move(parts), localizer_, this);
        window_->setWindowFlags(Qt::Widget);
        window_->move(40, 40);
        window_->setCurrentIndex(tab);
        window_->show();
    }
    ~SettingsShot() override { delete window_; }

  private:
    ManualLoop loop_{Date::fromUnix(kNow)};
    LoopWorkQueues queues_{loop_};
    MemoryDefaults defaults_;
    CatalogLocalizer localizer_;
    MemoryLog log_;
    MemoryLoginItem loginItem_;
    LumivexUpdater updater_{{}, log_, {}};
    double quiet_ = 300;
    std::unique_ptr<PermissionCoordinator> coordinator_;
    ui::settings::SettingsWindow* window_ = nullptr;
};

const bool settingsRegistered = [] {
    const char* names[] = {"settings-general", "settings-access", "settings-data",
                           "settings-about"};
    for (int i = 0; i < 4; ++i) {
        Registration(names[i],
                     [i](const Shot&) { return std::make_unique<SettingsShot>(i, false); });
    }
    Registration("settings-general-refused",
                 [](const Shot&) { return std::make_unique<SettingsShot>(0, true); });
    Registration("settings-data-leftovers",
                 [](const Shot&) { return std::make_unique<SettingsShot>(2, true); });
    return true;
}();

// A menu bar with a notch 185 wide at the top centre, and the chip beside it.
class ChipShot : public Backdrop {
  public:
    ChipShot(const Shot& shot, std::optional<FocusChipSnapshot> snapshot,
             std::optional<NotchCountdown> countdown, bool hovering, double advance,
             std::vector<Rect> statusItems = {}) {
        const double w = shot.size.width();
        notch_ = Rect{(w - 185) / 2, 0, 185, 32};
        chip_ = std::make_unique<FocusChipController>(
            loop_, localizer_, log_,
            [this](FocusChipController& c, const ChipPlacement& placement, double band) {
                auto panel = std::make_unique<ui::chip::FocusChipPanel>(c, loop_, placement, band);
                panel->setParent(this);
                panel->setWindowFlags(Qt::Widget);
                panel->setGeometry(static_cast<int>(placement.frame.origin.x), 0,
                                   static_cast<int>(placement.frame.size.width),
                                   static_cast<int>(placement.frame.size.height));
                panel->show();
                panel_ = panel.get();
                return panel;
            },
            FocusChipController::Measure{[statusItems](const Rect& n) {
                                             return ChipPlacer::statusItemsMinX(statusItems, n);
                                         },
                                         [statusItems](const Rect& n) {
                                             return ChipPlacer::menuTitlesMaxX(statusItems, n,
                                                                               210.0);
                                         }});
        chip_->show(snapshot, countdown,
                    ChipScreen{Rect{0, 0, w, static_cast<double>(shot.size.height())}, notch_},
                    "Rest 5 min", {});
        loop_.advance(advance);
        if (hovering && panel_) panel_->setHovering(true);
        paintExtra = [this, statusItems](QPainter& p) {
            p.fillRect(QRectF(0, 0, 4000, 32), QColor(0x22, 0x26, 0x2B));
            p.setPen(QColor(255, 255, 255, 220));
            p.drawText(QPointF(14, 21), "Files   Edit   View   Go   Window   Help");
            for (const Rect& r : statusItems) {
                p.fillRect(QRectF(r.origin.x + 4, 9, r.size.width - 8, 14),
                           QColor(255, 255, 255, 150));
            }
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath notch;
            notch.addRoundedRect(QRectF(notch_.origin.x, -12, notch_.size.width, 44), 12, 12);
            p.fillPath(notch, Qt::black);
        };
    }

  private:
    ManualLoop loop_{Date::fromUnix(kNow)};
    CatalogLocalizer localizer_;
    MemoryLog log_;
    Rect notch_;
    std::unique_ptr<FocusChipController> chip_;
    ui::chip::FocusChipPanel* panel_ = nullptr;
};

Date at(double s) {
    return Date::fromUnix(kNow + s);
}

const bool chipRegistered = [] {
    const NotchCountdown grant{
        "Continuing", "Adult", "Adult", 600, 0, at(0), NotchCountdown::Granularity::seconds};
    const NotchCountdown hold{
        "Holding", "Adult", "Adult", 840, 0, at(0), NotchCountdown::Granularity::minutes};
    const FocusChipSnapshot work{at(-120), FocusChipInterval::work(at(1380)), 2, 4};
    const FocusChipSnapshot rest{at(-28), FocusChipInterval::rest(at(272)), 2, 4};
    const FocusChipSnapshot waiting{at(0), FocusChipInterval::waiting(), 2, 4};
    Registration("chip-announcement", [work](const Shot& s) {
        return std::make_unique<ChipShot>(s, work, std::nullopt, false, 0);
    });
    Registration("chip-work", [work](const Shot& s) {
        return std::make_unique<ChipShot>(s, work, std::nullopt, false, 3);
    });
    Registration("chip-rest-hover", [rest](const Shot& s) {
        return std::make_unique<ChipShot>(s, rest, std::nullopt, true, 3);
    });
    Registration("chip-waiting-hover", [waiting](const Shot& s) {
        return std::make_unique<ChipShot>(s, waiting, std::nullopt, true, 3);
    });
    Registration("chip-grant-expanded", [grant](const Shot& s) {
        return std::make_unique<ChipShot>(s, std::nullopt, grant, false, 1);
    });
    Registration("chip-grant-compact", [grant](const Shot& s) {
        return std::make_unique<ChipShot>(s, std::nullopt, grant, false, 3);
    });
    Registration("chip-hold-leading", [hold](const Shot& s) {
        const double w = s.size.width();
        return std::make_unique<ChipShot>(s, std::nullopt, hold, false, 4,
                                          std::vector<Rect>{Rect{w / 2 + 112, 0, 120, 24}});
    });
    return true;
}();

}  // namespace
}  // namespace lumivex::screenshots
