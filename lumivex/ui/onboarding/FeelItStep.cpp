#include "lumivex/ui/onboarding/FeelItStep.h"

#include <QVBoxLayout>

#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/PlainButton.h"

namespace lumivex::ui::onboarding {

FeelItStep::FeelItStep(lumivex::onboarding::OnboardingModel& model, QWidget* parent)
    : QWidget(parent) {
    auto* l = column(this, 26, {0, 8, 0, 8});
    const auto t = model.title(lumivex::onboarding::Step::feelIt);
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    const auto button = model.practiceButton();
    const QString title = QString::fromStdString(button.title);
    if (button.prime) {
        auto* b = new LookButton(title, PrimeButtonStyle(ButtonSize::standard, {}, {}, 120), this);
        b->setEnabled(button.enabled);
        connect(b, &QAbstractButton::clicked, this, [&model] { model.runPractice(); });
        practice_ = b;
    } else {
        practice_ = new PlainButton(
            title, 15, Theme::textSec, [&model] { model.runPractice(); }, this);
    }
    practice_->setObjectName("practice");
    l->addWidget(practice_, 0, Qt::AlignHCenter);
}

}  // namespace lumivex::ui::onboarding
