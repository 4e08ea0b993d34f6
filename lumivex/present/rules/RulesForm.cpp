#include <algorithm>

#include "lumivex/model/Intent.h"
#include "lumivex/present/rules/RuleFeedback.h"
#include "lumivex/present/rules/RulesModel.h"

// The form of one Focus: its categories here, its sites, apps, schedules and rest mode in the
// presenters of their own. Every edit goes to the Focus the form shows; an edit of the selected
// Focus's categories, sites or apps is reported to the app, which ends a Focus that is running.
// Schedule and rest edits never are.

namespace lumivex::rules {

std::vector<RulesModel::CategoryRow> RulesModel::categoryRows() const {
    const std::string id = shownID();
    const auto& ambient = env_.intent.ambientCategories();
    std::vector<CategoryRow> rows;
    rows.reserve(Intent::categoryVocabulary().size());
    for (const auto category : Intent::categoryVocabulary()) {
        CategoryRow row;
        row.category = std::string(category);
        row.displayName = Intent::displayName(category, env_.localizer);
        row.on = env_.intent.policy(category, id) == CategoryPolicy::interrupt;
        row.alwaysOn = ambient.contains(category);
        if (row.alwaysOn) row.help = texts_.alwaysOnCategoryHelp;
        rows.push_back(std::move(row));
    }
    return rows;
}

void RulesModel::setCategory(std::string_view category, bool on) {
    // An Always on category is on in every Focus and changed only under Always on.
    if (env_.intent.ambientCategories().contains(category)) return;
    const std::string id = shownID();
    env_.intent.setPolicy(on ? CategoryPolicy::interrupt : CategoryPolicy::off, category, id);
    if (isSelected(id)) rulesChanged();
}

FormNote RulesModel::categoriesNote() const {
    return {env_.localizer.text(
                "Recognised on this computer. Nothing about the page leaves the device.",
                "Rules, under a Focus's categories."),
            false};
}

std::string RulesModel::removeLabel(std::string_view name) const {
    return env_.localizer.format("Remove %@", "Rules: VoiceOver label of a rule's remove button.",
                                 {std::string(name)});
}

}  // namespace lumivex::rules
