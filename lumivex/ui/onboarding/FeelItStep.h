#pragma once

#include <QWidget>

#include "lumivex/present/onboarding/OnboardingStep.h"

class QAbstractButton;

namespace lumivex::onboarding {
class Practice;
}

namespace lumivex::ui::onboarding {

// The practice step: its title and the button that shows the practice door (filled until the
// door was answered, a quiet link after).
class FeelItStep final : public QWidget {
  public:
    FeelItStep(const lumivex::onboarding::StepHeading& title,
               lumivex::onboarding::Practice& practice, QWidget* parent);
    QAbstractButton* practiceButton() const { return practice_; }

  private:
    QAbstractButton* practice_ = nullptr;
};

}  // namespace lumivex::ui::onboarding
