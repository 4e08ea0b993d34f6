#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "ViewSlots.h"

namespace lumivex::app {

// Home in the main window: the Home model and view over the application object, with the Focus
// launcher beside the moon, the running Focus's controls, Review and the Rules panel.
class HomeScreen final : public QWidget {
  public:
    HomeScreen(ViewContext& context, QWidget* parent);
    ~HomeScreen() override;

  protected:
    void resizeEvent(class QResizeEvent* event) override;

  private:
    struct Parts;
    void publish();

    ViewContext& context_;
    std::unique_ptr<Parts> parts_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::app
