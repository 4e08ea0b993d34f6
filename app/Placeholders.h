#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "ViewSlots.h"

namespace lumivex::app {

// Stand-ins for the views that are not built yet, each over the sky of the main window: what
// runs, in plain words, so the window is not empty. They hold no state of their own.
class HomePlaceholder final : public QWidget {
  public:
    HomePlaceholder(ViewContext& context, QWidget* parent);

  private:
    void refresh();

    ViewContext& context_;
    QLabel* status_;
    QLabel* detail_;
    QPushButton* start_;
    QPushButton* end_;
    QTimer clock_;
};

class SettingsPlaceholder final : public QWidget {
  public:
    SettingsPlaceholder(ViewContext& context, QWidget* parent);
};

}  // namespace lumivex::app
