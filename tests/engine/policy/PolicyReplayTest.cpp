#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PolicyReplay.h"

namespace lumivex {
namespace {

TEST(PolicyReplay, ReadsEveryActionAndSkipsCommentsAndBlankLines) {
    PolicyReplay replay;
    const auto effects = replay.run(R"(
        # a Leave and a return inside the window
        observationGenerationChanged 2
        sustainedMatch "Social Media" @0 surface=dadi reason=recentContact:12
        leave @1.5
        observation "Social Media" present captured=@9 @10
    )");
    EXPECT_EQ(effects,
              (std::vector<std::string>{
                  "presentChoice \"Social Media\" rung=first surface=dadi mode=live "
                  "reason=recentContact:12",
                  "hideTarget \"Social Media\"", "holdStarted \"Social Media\" until=@901.5",
                  "outcome windowStarted \"Social Media\" @1.5",
                  "outcome sameTargetRecurredWithin10Minutes \"Social Media\" @10",
                  "outcome windowClosed \"Social Media\" recurrence @10"}));
    EXPECT_EQ(replay.policy().activeObservationGeneration, 2u);
}

TEST(PolicyReplay, BadLinesSayWhatIsWrong) {
    PolicyReplay replay;
    const char* bad[] = {
        "sustainedMatch @0",                       // no target
        "sustainedMatch Adult",                    // no time
        "sustainedMatch Adult @0 surface=window",  // unknown surface
        "leave Adult Sports @0",                   // two targets
        "continueIntentionally \"x\" @0",          // no duration
        "observation Adult maybe captured=@0 @0",  // unknown presence
        "observation Adult present @0",            // no capture time
        "timeAdvanced @soon",                      // not a number
        "leave \"Adult @0",                        // unterminated quote
        "jump @0",                                 // unknown action
    };
    for (const char* line : bad) {
        EXPECT_THROW(replay.parse(line), PolicyReplay::ScriptError) << line;
    }
    EXPECT_FALSE(replay.parse("   # nothing here"));
}

}  // namespace
}  // namespace lumivex
