#include "lumivex/present/rules/FocusRest.h"
#include "lumivex/model/Intent.h"

#include <optional>

namespace lumivex::rules {

std::vector<FocusRest::Choice> FocusRest::choices() const {
    const std::string edited = env_.shownMode().id;
    std::vector<Choice> choices{{std::string(), env_.nothing}};
    for (const auto& mode : env_.intent.modes()) {
        if (mode.id != edited) choices.push_back({mode.id, mode.name});
    }
    return choices;
}

std::string FocusRest::selection() const {
    const GuardMode& shown = env_.shownMode();
    if (!shown.restModeID || *shown.restModeID == shown.id) return {};
    // A rest Focus deleted since: nothing runs during rests, so that is what the picker shows.
    if (!env_.intent.mode(*shown.restModeID)) return {};
    return *shown.restModeID;
}

void FocusRest::choose(std::string_view tag) {
    std::optional<std::string> value;
    if (!tag.empty()) value = std::string(tag);
    env_.intent.setRestModeID(std::move(value), std::string(env_.shownMode().id));
}

std::string FocusRest::note() const {
    return env_.localizer.text(
        "While this Focus rests, its own rules pause. Choose another Focus here and that "
        "one\u2019s "
        "rules run instead, for the rest only.",
        "Rules, under the rest mode picker.");
}

}  // namespace lumivex::rules
