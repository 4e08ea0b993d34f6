#include <gtest/gtest.h>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/card/ChoiceWording.h"

namespace lumivex::testing {
namespace {

// The card's lines follow the return and the typed task; an empty task counts as none.
TEST(ChoiceWordingTest, TheLinesFollowTheReturnAndTheTypedTask) {
    CatalogLocalizer localizer;
    struct Case {
        const char* name;
        bool isReturn;
        std::optional<std::string> task;
        ChoiceWording expected;
    };
    const std::string withTask =
        "A moment of choice. You meant to write the report. Is Sports "
        "helping with that?";
    const std::string withoutTask =
        "A moment of choice. Is Sports helping with what you meant to do?";
    const Case cases[] = {
        {"plain",
         false,
         std::nullopt,
         {std::nullopt, std::nullopt, "Is this helping with what you meant to do?", withoutTask}},
        {"empty task",
         false,
         "",
         {std::nullopt, std::nullopt, "Is this helping with what you meant to do?", withoutTask}},
        {"task",
         false,
         "write the report",
         {std::nullopt, "You meant to write the report.", "Is this helping?", withTask}},
        {"return with task",
         true,
         "write the report",
         {"You came back.", "You meant to write the report.", "Is this helping?",
          "You came back. " + withTask}},
    };
    for (const Case& c : cases) {
        InterventionSurfaceState::Choice choice;
        choice.target = "Sports";
        choice.protectedTask = c.task;
        choice.isReturn = c.isReturn;
        EXPECT_EQ(ChoiceWording::of(choice, localizer), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace lumivex::testing
