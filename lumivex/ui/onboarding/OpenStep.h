#pragma once

#include <QWidget>

namespace lumivex::onboarding {
class OnboardingModel;
}

namespace lumivex::ui::onboarding {

// The first step: the app's name and what it does, nothing to choose.
class OpenStep final : public QWidget {
  public:
    OpenStep(const lumivex::onboarding::OnboardingModel& model, QWidget* parent);
};

}  // namespace lumivex::ui::onboarding
