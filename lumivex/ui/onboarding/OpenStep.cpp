#include "lumivex/ui/onboarding/OpenStep.h"

#include <QVBoxLayout>

#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"

namespace lumivex::ui::onboarding {

OpenStep::OpenStep(const lumivex::onboarding::OnboardingModel& model, QWidget* parent)
    : QWidget(parent) {
    auto* l = column(this, 0, {0, 16, 0, 0});
    const auto t = model.title(lumivex::onboarding::Step::open);
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
}

}  // namespace lumivex::ui::onboarding
