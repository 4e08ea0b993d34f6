#include "lumivex/present/launcher/ModeWording.h"

#include "lumivex/model/Category.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::launcher::ModeWording {

namespace {

std::string nothingYet(const Localizer& localizer) {
    return localizer.text("Nothing interrupts yet \xE2\x80\x94 pick categories in Rules.",
                          "A Focus mode that interrupts no category.");
}

std::string interrupts(const std::string& names, const Localizer& localizer) {
    return localizer.format(
        "Interrupts %@",
        "A Focus mode's contract. %@ is short category names: all of them separated by middots "
        "(\"social \xC2\xB7 video \xC2\xB7 adult\"), or three joined by the list separator.",
        {names});
}

std::string listSeparator(const Localizer& localizer) {
    return localizer.text(", ",
                          "Separator between items in a short inline list, as in \"Adult, "
                          "Gambling\". Chinese and Japanese use \xE3\x80\x81 with no space.");
}

}  // namespace

std::vector<std::string> interruptedShortNames(const GuardMode& mode, const CategorySet& floor,
                                               const Localizer& localizer) {
    std::vector<std::string> names;
    for (const auto category : Intent::categoryVocabulary()) {
        if (!floor.contains(category) && mode.policy(category) != CategoryPolicy::interrupt) {
            continue;
        }
        if (auto name = Intent::shortName(category, localizer)) names.push_back(std::move(*name));
    }
    return names;
}

std::string summary(const GuardMode& mode, const CategorySet& floor, const Localizer& localizer) {
    const auto names = interruptedShortNames(mode, floor, localizer);
    if (names.empty()) return nothingYet(localizer);
    return interrupts(text::join(names, " \xC2\xB7 "), localizer);
}

std::string contract(const GuardMode& mode, const CategorySet& floor, const Localizer& localizer) {
    const auto names = interruptedShortNames(mode, floor, localizer);
    switch (names.size()) {
        case 0:
            return nothingYet(localizer);
        case 1:
            return interrupts(names[0], localizer);
        case 2:
            return localizer.format("Interrupts %@ and %@",
                                    "A Focus mode's contract naming two short category names.",
                                    {names[0], names[1]});
        default:
            break;
    }
    const std::string separator = listSeparator(localizer);
    const std::string firstThree = names[0] + separator + names[1] + separator + names[2];
    if (names.size() == 3) return interrupts(firstThree, localizer);
    return localizer.format("Interrupts %@ +%lld",
                            "A Focus mode's contract: three short category names joined by the "
                            "list separator, then how many more it interrupts.",
                            {firstThree, static_cast<std::int64_t>(names.size() - 3)});
}

std::string categoryCount(const GuardMode& mode, const CategorySet& floor, bool unit,
                          const Localizer& localizer) {
    const auto names = interruptedShortNames(mode, floor, localizer);
    if (names.empty()) {
        return localizer.text("nothing yet", "Launcher row: a Focus mode that interrupts nothing.");
    }
    if (names.size() == 1) {
        return localizer.format(
            "%@ only",
            "Launcher row: a Focus mode that interrupts one category. %@ is its short name.",
            {names[0]});
    }
    const std::string word = Intent::countWord(static_cast<std::int64_t>(names.size()), localizer);
    if (!unit) return word;
    return localizer.format("%@ categories",
                            "Launcher row: how many categories a Focus mode interrupts. %@ is the "
                            "count, spelled out in English.",
                            {word});
}

}  // namespace lumivex::launcher::ModeWording
