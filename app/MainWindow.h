#pragma once

#include <QMainWindow>
#include <QPointer>

#include "ViewSlots.h"
#include "lumivex/present/door/KeysBehindTheDoor.h"
#include "lumivex/theme/Theme.h"

namespace lumivex::ui {
class HeroSkyView;
}

namespace lumivex::app {

// The main window ("Lumivex", 1120 × 760): Onboarding over the window's sky until the person has
// finished it, then Home, which draws its own sky. Closing it leaves the application running.
// Its content (and with it every sky and GL context) is made when the window is first shown: an
// application started without its window builds none of it. Closing the window at Home lets Home
// go with everything it drew (its widgets, its presenters, the halos and pictures kept for it);
// the next showing builds Home anew from the application's state, as at the first. Onboarding
// stays built while the window is closed: the person comes back to it where they left it.
class MainWindow final : public QMainWindow {
  public:
    static constexpr int kDefaultWidth = 1120;
    static constexpr int kDefaultHeight = 760;
    // While the view that leaves fades out over the one that comes in, its picture (a widget
    // named "leavingView") carries its opacity, 1…0, under this property.
    static constexpr const char* kLeavingOpacityProperty = "lumivexLeavingOpacity";

    MainWindow(ViewContext& context, QWidget* parent = nullptr);

    // The view shown now (Onboarding or Home); none before the window was first shown, nor while
    // it is closed at Home.
    QWidget* content() const { return content_; }
    void setVisible(bool visible) override;
    bool showsHome() const { return showsHome_; }

    // The window's sky: there while Onboarding shows.
    ui::HeroSkyView* sky() const;

    // The appearance the view shows (dark at night, light by day), which the menu bar, the
    // tooltips and the quit confirmation wear too.
    Theme::Appearance appearance() const { return appearance_; }

  protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showContent(bool home, bool animated);
    // Gives the keyboard focus to a view that has just taken the window.
    static void takeKeyboardFocus(QWidget* view);
    // Draws the menu bar and the tooltips in the view's appearance.
    void followAppearance(bool always = false);

    ViewContext& context_;
    QWidget* stage_;
    QPointer<ui::HeroSkyView> sky_;
    QPointer<QWidget> content_;
    bool showsHome_ = false;
    Theme::Appearance appearance_ = Theme::Appearance::dark;
    // Keys meant for a page whose door is rising, which must not work Home.
    door::KeysBehindTheDoor keysBehindTheDoor_;
};

}  // namespace lumivex::app
