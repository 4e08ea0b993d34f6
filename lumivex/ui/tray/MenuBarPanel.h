#pragma once

#include <QWidget>
#include <functional>

#include "lumivex/present/tray/MenuBarPanelModel.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace lumivex::ui {
class KeyboardRing;
}

namespace lumivex::ui::tray {

// The tray icon's panel, 320 wide: the state dot, title and detail, the state's actions and the
// three ways out (the main window, Settings, Quit). A frameless popup near the tray icon; it
// redraws from the model whenever `refresh` is called.
class MenuBarPanel final : public QWidget {
  public:
    struct Host {
        std::function<MenuBarPanelModel()> model;
        std::function<void(MenuBarPanelModel::Action)> act;
        std::function<void(double seconds)> pause;
        std::function<void()> openMain;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };
    static constexpr int kWidth = 320;

    MenuBarPanel(Host host, const Localizer& localizer, QWidget* parent = nullptr);

    void refresh();
    // The ring that marks the control the keyboard is on.
    const KeyboardRing& keyboardRing() const { return *ring_; }
    // Shows the panel by the tray icon at `anchor` (screen coordinates), inside the screen.
    void popUpNear(const QRect& anchor);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitHeight();

    Host host_;
    const Localizer& localizer_;
    const MenuBarPanelModel::Wording wording_;
    QColor dotColor_;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QWidget* actions_ = nullptr;
    QVBoxLayout* actionColumn_ = nullptr;
    QHBoxLayout* actionRow_ = nullptr;
    KeyboardRing* ring_ = nullptr;
};

}  // namespace lumivex::ui::tray
