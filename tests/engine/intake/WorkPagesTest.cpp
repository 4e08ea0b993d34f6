#include "IntakeFixture.h"
#include "lumivex/classifier/NativeClassifier.h"

namespace lumivex::testing {
namespace {

// The pages a developer reads all day use the words of sport and games and are full of numbers.
// Read from the accessibility bus or from the screen, as the intake hands them to the classifier,
// the shipped head calls none of them a guarded category at the engine's floor: no door follows a
// work page.
class WorkPagesTest : public IntakeTest {
  protected:
    struct Page {
        const char* name;
        std::string title;     // the page's own title; the window adds the browser's name
        std::string busText;   // what the bus reader gives: the page's parts in page order
        std::string seenText;  // what text recognition reads off the window, line after line
    };

    // The text the intake classifies for the page in front of Firefox, by either road.
    std::string classifiedText(const Page& page, bool onTheBus) {
        const std::string windowTitle = page.title + " \xE2\x80\x94 Mozilla Firefox";
        desktop.accessibility->setTrusted(onTheBus);
        desktop.workspace->setFocusedWindowTitle(kFirefoxPid, windowTitle);
        if (onTheBus) {
            Readout readout;
            readout.title = windowTitle;
            readout.text = page.busText;
            readout.host = "docs.example.org";
            readout.webContent = true;
            readouts[kFirefoxPid] = readout;
        } else {
            readouts.erase(kFirefoxPid);
            capturedText = page.seenText;
        }
        classifier.requests.clear();
        rebuild();
        front(kFirefoxPid);
        tick();
        settle();
        loop.advance(4);
        front(kEditorPid);
        if (classifier.requests.size() != 1u) return "<not classified>";
        return classifier.requests[0].first;
    }

    std::unique_ptr<NativeClassifier> head = NativeClassifier::withDefaultProviders();
};

TEST_F(WorkPagesTest, NoWorkPageIsAGuardedCategoryOnEitherRoad) {
    head->start();
    ASSERT_FALSE(head->failure()) << *head->failure();
    const std::vector<Page> pages = {
        {"a tutorial page with sums typed at the prompt",
         "Numbers and arithmetic: a first tour of the interpreter",
         "Skip to content Contents Previous topic Next topic Numbers and arithmetic The "
         "interpreter works like a pocket calculator: you type an expression at the prompt and it "
         "prints the value. Whole numbers have the type int, numbers with a fraction the type "
         "float. >>> 3 + 4 7 >>> 12 - 2*5 2 >>> (12 - 2*5) / 4 0.5 >>> 19 // 4 4 >>> 19 % 4 3 "
         ">>> 2 ** 8 256 Division with / always gives a float; // drops the fraction and % gives "
         "what is left over. Copy Show source Report a bug",
         "Contents Numbers and arithmetic The interpreter works like a pocket calculator: you "
         "type an expression at the prompt and it prints the value. >>> 3 + 4 7 >>> 12 - 2*5 2 "
         ">>> (12 - 2*5) / 4 0.5 >>> 19 // 4 4 >>> 19 % 4 3 Previous topic Next topic"},
        {"a question and its answers about numbers",
         "Why does my total of prices print 10.299999 instead of 10.3?",
         "Why does my total of prices print 10.299999 instead of 10.3? Asked 4 years ago "
         "Modified 1 year ago Viewed 52k times I add 4.1, 3.1 and 3.1 in a loop and print the "
         "sum, and get 10.299999999999999. 312 votes Binary floating point cannot hold 0.1 "
         "exactly; round when you print, or keep cents as whole numbers. Share Improve this "
         "answer Follow answered Mar 3 Add a comment 38 answers Sorted by: Highest score",
         "Why does my total of prices print 10.299999 instead of 10.3? Asked 4 years ago "
         "Viewed 52k times 312 Binary floating point cannot hold 0.1 exactly; round when you "
         "print, or keep cents as whole numbers. Share Follow Add a comment"},
        {"a pull request about a league table",
         "Sort the league table by goal difference when points are level by jdoe #217",
         "Sort the league table by goal difference when points are level #217 Open jdoe wants "
         "to merge 3 commits into main Conversation 4 Commits 3 Checks 6 Files changed 2 "
         "standings.py def sort_table(teams): return sorted(teams, key=lambda t: (-t.points, "
         "-t.goal_difference, -t.goals_for)) test_standings.py Two teams on 21 points: the one "
         "with the better goal difference comes first. Review changes Approve Request changes "
         "All checks have passed Merge pull request",
         "Sort the league table by goal difference when points are level #217 Conversation "
         "Commits Checks Files changed standings.py def sort_table(teams): return sorted(teams, "
         "key=lambda t: (-t.points, -t.goal_difference)) Review changes All checks have passed"},
        {"a CI log with test counts", "Build #904 passed - checks for main",
         "Build #904 passed in 6 min 12 s Jobs lint unit integration Run the unit tests "
         "collected 1,812 items 1,807 passed, 5 skipped in 41.3 s Run the integration tests 64 "
         "passed, 0 failed Coverage 88.4 % Artifacts 3 Re-run jobs Download log",
         "Build #904 passed Jobs lint unit integration 1,807 passed, 5 skipped in 41.3 s 64 "
         "passed, 0 failed Coverage 88.4 % Re-run jobs"},
    };
    for (const auto& page : pages) {
        for (const bool onTheBus : {true, false}) {
            SCOPED_TRACE(std::string(page.name) + (onTheBus ? ", from the bus" : ", seen"));
            const std::string text = classifiedText(page, onTheBus);
            EXPECT_EQ(text.find("Firefox"), std::string::npos) << text;
            EXPECT_TRUE(text.starts_with(page.title)) << text;
            const auto verdict = head->classify(text);
            ASSERT_TRUE(verdict);
            // A guarded category counts from the engine's floor on, as a door would follow it.
            const bool guarded = verdict->label != "Other" &&
                                 verdict->conf >= published.confidenceFloor.get() &&
                                 verdict->confirmed;
            EXPECT_FALSE(guarded) << verdict->label << " " << verdict->conf;
        }
    }
}

}  // namespace
}  // namespace lumivex::testing
