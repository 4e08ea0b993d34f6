#include "lumivex/ui/onboarding/FeelItStep.h"

#include <QVBoxLayout>

#include "lumivex/present/onboarding/Practice.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/PlainButton.h"

namespace lumivex::ui::onboarding {

FeelItStep::FeelItStep(const lumivex::onboarding::StepHeading& t,
                       lumivex::onboarding::Practice& practice, QWidget* parent)
    : QWidget(parent) {
    auto* l = column(this, 26, {0, 8, 0, 8});
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    const auto button = practice.button();
    const QString title = QString::fromStdString(button.title);
    if (button.prime) {
        auto* b = new LookButton(title, PrimeButtonStyle(ButtonSize::standard, {}, {}, 120), this);
        b->setEnabled(button.enabled);
        connect(b, &QAbstractButton::clicked, this, [&practice] { practice.run(); });
        practice_ = b;
    } else {
        practice_ = new PlainButton(
            title, 15, Theme::textSec, [&practice] { practice.run(); }, this);
    }
    practice_->setObjectName("practice");
    l->addWidget(practice_, 0, Qt::AlignHCenter);
}

}  // namespace lumivex::ui::onboarding
