#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/present/settings/AccessTab.h"
#include "lumivex/present/settings/DataTab.h"
#include "lumivex/present/settings/GeneralTab.h"
#include "lumivex/present/settings/SettingsWording.h"
#include "lumivex/theme/Symbol.h"

class QVBoxLayout;

namespace lumivex::ui {
class KeyboardRing;
}

namespace lumivex::ui::settings {

// The Settings window: General, Access, Data and About in a fixed 640 × 520 window. It draws the
// tab models and forwards every control to them; `refresh` redraws from them.
class SettingsWindow final : public QTabWidget {
  public:
    struct Parts {
        std::unique_ptr<GeneralTab> general;
        std::unique_ptr<AccessTab> access;
        std::unique_ptr<DataTab> data;
        std::function<DataTab::Inputs()> dataInputs;
        std::optional<std::string> version;
    };
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 520;
    // The symbols of the four tabs, in tab order: General, Access, Data, About.
    static constexpr std::array<Symbol, 4> kTabSymbols = {
        Symbol::gearshape, Symbol::lockShield, Symbol::internaldrive, Symbol::infoCircle};

    SettingsWindow(Parts parts, const Localizer& localizer, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    void refresh();
    // The app's dark look on a window of its own: the sheet colour, ink and accent of the app's
    // panels in one style, whatever the desktop's theme. The confirmations inherit it.
    static void applyDarkLook(QWidget* window);
    // The fill of a group of settings, and the red of a control that deletes.
    static QColor groupFill();
    static QColor destructiveInk();
    // Where a window of `size` opens: centred on `near` (or the screen) and wholly inside
    // `available`, the screen's free area.
    static QRect placement(QSize size, const QRect& available, const QRect& near);
    // The ring that marks the control the keyboard is on.
    const KeyboardRing& keyboardRing() const { return *ring_; }
    // The confirmation of the Data tab that is open, if any.
    QMessageBox* confirmation() const { return confirmation_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fitContent();
    void buildGeneral(QWidget* page);
    void buildAccess(QWidget* page);
    void buildData(QWidget* page);
    void buildAbout(QWidget* page);
    void rebuild(QWidget* page, const std::function<void(QVBoxLayout*)>& fill);
    void openConfirmation(DataTab::Deletion deletion);

    Parts parts_;
    const Localizer& localizer_;
    const SettingsWording wording_;
    QWidget* generalPage_ = nullptr;
    QWidget* accessPage_ = nullptr;
    QWidget* dataPage_ = nullptr;
    QWidget* aboutPage_ = nullptr;
    QPointer<QMessageBox> confirmation_;
    KeyboardRing* ring_ = nullptr;
    std::vector<Subscription> subscriptions_;
    bool refreshing_ = false;
};

}  // namespace lumivex::ui::settings
