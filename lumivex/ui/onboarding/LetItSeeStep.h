#pragma once

#include <QWidget>
#include <vector>

#include "lumivex/present/onboarding/OnboardingStep.h"

namespace lumivex::onboarding {
class Permissions;
}

namespace lumivex::ui::onboarding {

class PermissionRow;

// The permissions step: a row per permission, lighting up one after another as granted, and the
// note about sound.
class LetItSeeStep final : public QWidget {
  public:
    LetItSeeStep(const lumivex::onboarding::StepHeading& title, const std::string& audioNote,
                 lumivex::onboarding::Permissions& model, const Localizer& localizer,
                 QWidget* parent);
    // Reads the rows again.
    void refresh();
    const std::vector<PermissionRow*>& rows() const { return rows_; }

  private:
    lumivex::onboarding::Permissions& model_;
    std::vector<PermissionRow*> rows_;
};

}  // namespace lumivex::ui::onboarding
