#include "lumivex/ui/onboarding/LetItSeeStep.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "lumivex/present/onboarding/Permissions.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/PermissionRow.h"

namespace lumivex::ui::onboarding {

namespace ob = lumivex::onboarding;

LetItSeeStep::LetItSeeStep(const ob::StepHeading& t, const std::string& audioNote,
                           ob::Permissions& model, const Localizer& localizer, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* l = column(this, 24, {0, 8, 0, 8});
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    auto* block = new QWidget(this);
    block->setMaximumWidth(560);
    block->setMinimumHeight(234);
    auto* bl = column(block, 16);
    auto* rowsBox = new QWidget(block);
    auto* rl = column(rowsBox, 0);
    rl->addWidget(new Hairline(Theme::rule, rowsBox));
    const auto state = model_.current();
    const bool opens = model_.rowOpensSettings();
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const auto permission = state.rows[i].permission;
        auto* row = new PermissionRow(
            state.rows[i], opens, PermissionRow::Density::onboarding,
            ob::Permissions::grantDelay(i), [this, permission] { model_.openSettings(permission); },
            localizer, rowsBox);
        rows_.push_back(row);
        rl->addWidget(row);
        rl->addWidget(new Hairline(Theme::rule, rowsBox));
    }
    bl->addWidget(rowsBox);
    auto* note = makeLabel(audioNote, 13, QFont::Normal, Theme::textSec, block);
    note->setWordWrap(true);
    note->setContentsMargins(48, 0, 0, 0);
    bl->addWidget(note);
    bl->addStretch(1);
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(block, 1);
    centred->addStretch(0);
    l->addLayout(centred);
}

void LetItSeeStep::refresh() {
    const auto state = model_.current();
    const bool opens = model_.rowOpensSettings();
    for (std::size_t i = 0; i < rows_.size() && i < state.rows.size(); ++i) {
        rows_[i]->setRow(state.rows[i], opens);
    }
}

}  // namespace lumivex::ui::onboarding
