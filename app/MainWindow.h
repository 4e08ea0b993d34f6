#pragma once

#include <QMainWindow>
#include <QPointer>

#include "ViewSlots.h"

namespace lumivex::ui {
class HeroSkyView;
}

namespace lumivex::app {

// The main window ("Lumivex", 1120 × 760): the sky, and over it Onboarding until the person has
// finished it and Home afterwards. Closing it leaves the application running.
class MainWindow final : public QMainWindow {
  public:
    static constexpr int kDefaultWidth = 1120;
    static constexpr int kDefaultHeight = 760;

    MainWindow(ViewContext& context, QWidget* parent = nullptr);

    // The view shown now (Onboarding or Home).
    QWidget* content() const { return content_; }
    bool showsHome() const { return showsHome_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showContent(bool home, bool animated);

    ViewContext& context_;
    QWidget* stage_;
    ui::HeroSkyView* sky_ = nullptr;
    QPointer<QWidget> content_;
    bool showsHome_ = false;
};

}  // namespace lumivex::app
