#pragma once

#include <QWidget>

namespace lumivex::onboarding {
class OnboardingModel;
}

namespace lumivex::ui::onboarding {

// The layers step: Always on and a Focus side by side, each in an outlined panel over the sky.
class LayersStep final : public QWidget {
  public:
    LayersStep(const lumivex::onboarding::OnboardingModel& model, QWidget* parent);
};

}  // namespace lumivex::ui::onboarding
