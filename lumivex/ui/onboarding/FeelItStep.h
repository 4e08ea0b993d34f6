#pragma once

#include <QWidget>

#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/present/onboarding/Practice.h"

class QAbstractButton;

namespace lumivex::ui::onboarding {

// The practice step: its title and the button that shows the practice door (filled until the
// door was answered, a quiet link after).
class FeelItStep final : public QWidget {
  public:
    FeelItStep(const lumivex::onboarding::OnboardingModel::Title& title,
               lumivex::onboarding::Practice& practice, QWidget* parent);
    QAbstractButton* practiceButton() const { return practice_; }

  private:
    QAbstractButton* practice_ = nullptr;
};

}  // namespace lumivex::ui::onboarding
