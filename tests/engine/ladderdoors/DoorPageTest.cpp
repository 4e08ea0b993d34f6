// A door lives and ends by what its own browser window shows: reads of other tabs' or windows'
// documents never end it, the hold's door after a re-close stays until it is answered, a held
// page is met again from the Leave on, and a read begun before the front page changed raises no
// door over the page that came up.
#include "DoorFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr std::int32_t kFirefox = 602;
constexpr std::int32_t kEditor = 603;
constexpr std::uint32_t kWindow = 41;
constexpr std::uint32_t kOtherWindow = 42;

class DoorPageTest : public DoorTest {
  protected:
    DoorPageTest() {
        RunningApplication firefox;
        firefox.pid = kFirefox;
        firefox.bundleIdentifier = "firefox-esr";
        firefox.localizedName = "Firefox ESR";
        workspace.addApplication(firefox);
        RunningApplication editor;
        editor.pid = kEditor;
        editor.bundleIdentifier = "org.gnome.TextEditor";
        editor.localizedName = "Text Editor";
        workspace.addApplication(editor);
        shows(kWindow, "Instagram");
    }

    // The window system's front window of the browser and its title.
    void shows(std::uint32_t window, const std::string& title) {
        workspace.setFrontTab(kFirefox, Workspace::FrontTab{window, title});
    }
    // A read of the browser in front, as the intake hands it over: `domain` empty for a read
    // without an address; `readOf` the window and title as the read began.
    void read(const std::string& label, const std::string& domain,
              std::optional<Workspace::FrontTab> readOf = std::nullopt) {
        sourcePid = kFirefox;
        frontmostPid = kFirefox;
        ladder->record(LadderVerdict{.label = label,
                                     .conf = 0.9,
                                     .source = VerdictSource::url,
                                     .confirmed = true,
                                     .app = "Firefox ESR",
                                     .domain = domain,
                                     .bundleIdentifier = std::string("firefox-esr"),
                                     .generation = generation,
                                     .capturedAt = now(),
                                     .receivedAt = now(),
                                     .readOf = std::move(readOf)});
    }
    void editorInFront() {
        sourcePid = kEditor;
        frontmostPid = kEditor;
        ++generation;
        ladder->ambientCheck(AmbientSample{.label = "Other",
                                           .conf = 0.9,
                                           .confirmed = true,
                                           .source = VerdictSource::ax,
                                           .bundleIdentifier = std::string("org.gnome.TextEditor"),
                                           .capturedAt = now(),
                                           .receivedAt = now()});
    }
    int endedOnTheirOwn() const {
        int n = 0;
        for (const auto& e : events(BetaEventKind::doorResolved)) {
            n += e.source == BetaEventSource::system;
        }
        return n;
    }
};

TEST_F(DoorPageTest, OnlyTheDoorsOwnWindowEndsIt) {
    struct Case {
        const char* name;
        bool onBus;  // the page was read with its address
        // What happens while the door is up: the window system's front window and title, and
        // the host a read of the browser found now (empty: none read).
        std::uint32_t window;
        const char* title;
        const char* hostRead;
        bool ends;
    };
    const Case cases[] = {
        {"a read of another tab's document, the page in front", true, kWindow, "Instagram",
         "docs.python.org", false},
        {"a read of another window's document under it", true, kOtherWindow, "Python docs",
         "docs.python.org", false},
        {"another window of the browser comes to the front", true, kOtherWindow, "Python docs", "",
         false},
        {"the same, read without addresses", false, kOtherWindow, "Python docs", "", false},
        {"the page's title changes, same site", true, kWindow, "(1) Instagram", "instagram.com",
         false},
        {"another page in the door's window, read from the bus", true, kWindow, "Python docs",
         "docs.python.org", true},
        {"the title changes off the bus", false, kWindow, "Python docs", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        rebuild();
        intent->setAmbient("Social Media", true);
        dispatcher = RecordingDispatcher{};
        loop.advance(86'400);
        shows(kWindow, "Instagram");
        const int endedBefore = endedOnTheirOwn();

        read("Social Media", c.onBus ? "instagram.com" : "");
        ASSERT_NE(choice(), nullptr);
        ASSERT_TRUE(dispatcher.interruption && dispatcher.interruption->page);

        shows(c.window, c.title);
        loop.advance(2);
        if (*c.hostRead) read("Other", c.hostRead);
        ladder->advanceAmbientLadder(now());

        EXPECT_EQ(choice() == nullptr, c.ends);
        EXPECT_EQ(endedOnTheirOwn() - endedBefore, c.ends ? 1 : 0);
    }
}

TEST_F(DoorPageTest, TheHoldsDoorAfterAReturnToAHiddenWindowIsDrawnAndWaitsForItsAnswer) {
    // The re-close hides the browser's window (the hide's answer comes later, as on X11): the
    // editor comes to the front and the browser is hidden.
    dispatcher.onEffects = [&](const std::vector<InterventionEffect>& effects) {
        for (const auto& e : effects) {
            if (!e.as<InterventionEffect::HideTarget>()) continue;
            loop.post([&] {
                workspace.hide(kFirefox);
                workspace.setFrontTab(kFirefox, std::nullopt);
                frontmostPid = kEditor;
            });
        }
    };
    read("Social Media", "instagram.com");
    answerLeave();
    loop.runUntilIdle();
    loop.advance(2);
    editorInFront();
    ladder->advanceAmbientLadder(now());
    loop.advance(60);

    // The person brings the window back; the hold puts it away again and asks.
    workspace.setFrontmost(kFirefox);
    shows(kWindow, "Instagram");
    read("Social Media", "instagram.com");
    ASSERT_NE(choice(), nullptr);
    EXPECT_TRUE(choice()->heldUntil.has_value());
    EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), 0);
    loop.runUntilIdle();

    // Hidden, the editor in front: the door is drawn wherever the person is, stays drawn and
    // is not ended by its page being gone, tick after tick.
    EXPECT_TRUE(ladder->doorPresentationEligible("Social Media", now(), kEditor, 1, false));
    for (int i = 0; i < 5; ++i) {
        loop.advance(2);
        editorInFront();
        ladder->advanceAmbientLadder(now());
        ASSERT_NE(choice(), nullptr);
        EXPECT_TRUE(ladder->doorPresentationEligible("Social Media", now(), kEditor, 1, true));
    }
    EXPECT_EQ(endedOnTheirOwn(), 0);
    EXPECT_THAT(lines(), Not(Contains(::testing::HasSubstr("door ended"))));

    // It is answered: the person's Okay is the door's end.
    answerLeave();
    EXPECT_EQ(choice(), nullptr);
    const auto resolved = events(BetaEventKind::doorResolved);
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved.back().source, BetaEventSource::userAction);
}

// A door that stands drawn before the person is not discharged under them, however long it
// waits: the hold's door after a re-close is drawn wherever the person is, any other door while
// its own panel is in front. Once the person is away from the door its discharge counts, and
// the next door's words count from when they left.
TEST_F(DoorPageTest, AStandingDoorIsNotDischargedUnderThePerson) {
    constexpr double kTwelveMinutes = 12 * 60;
    struct Case {
        const char* name;
        bool reclosed;  // the hold's door after a re-close; else a first door at its panel
    };
    for (const Case c : {Case{"the hold's door after a re-close", true},
                         Case{"a door with its own panel in front", false}}) {
        SCOPED_TRACE(c.name);
        launch();
        rebuild();
        intent->setAmbient("Social Media", true);
        dispatcher = RecordingDispatcher{};
        loop.advance(86'400);
        workspace.setFrontmost(kFirefox);
        shows(kWindow, "Instagram");
        if (c.reclosed) {
            dispatcher.onEffects = [&](const std::vector<InterventionEffect>& effects) {
                for (const auto& e : effects) {
                    if (!e.as<InterventionEffect::HideTarget>()) continue;
                    loop.post([&] {
                        workspace.hide(kFirefox);
                        workspace.setFrontTab(kFirefox, std::nullopt);
                        frontmostPid = kEditor;
                    });
                }
            };
            read("Social Media", "instagram.com");
            answerLeave();
            loop.runUntilIdle();
            loop.advance(2);
            editorInFront();
            ladder->advanceAmbientLadder(now());
            loop.advance(60);
            workspace.setFrontmost(kFirefox);
            shows(kWindow, "Instagram");
        }
        read("Social Media", "instagram.com");
        ASSERT_NE(choice(), nullptr);
        ASSERT_EQ(choice()->heldUntil.has_value(), c.reclosed);
        loop.runUntilIdle();
        const int endedBefore = endedOnTheirOwn();

        // The person stays at the door: the editor in front under the hold's door, or the door's
        // own panel.
        const auto atTheDoor = [&] {
            if (c.reclosed) {
                editorInFront();
            } else {
                frontmostPid = workspace.ownProcessID();
            }
        };
        for (double waited = 0; waited < kTwelveMinutes; waited += 2) {
            loop.advance(2);
            atTheDoor();
            ladder->advanceAmbientLadder(now());
            ASSERT_NE(choice(), nullptr) << "discharged after " << waited + 2 << " s at the door";
        }
        EXPECT_TRUE(latched());
        EXPECT_EQ(endedOnTheirOwn(), endedBefore);
        if (c.reclosed) {
            answerLeave();
            EXPECT_EQ(choice(), nullptr);
            continue;
        }

        // The person goes elsewhere and the door is no longer drawn: ten minutes later it is
        // discharged, and its ladder event is when they went.
        loop.advance(2);
        editorInFront();
        ladder->advanceAmbientLadder(now());
        const Date wentAt = now();
        ASSERT_NE(choice(), nullptr);
        for (int i = 0; i < 310 && choice(); ++i) {
            loop.advance(2);
            editorInFront();
            ladder->advanceAmbientLadder(now());
        }
        EXPECT_EQ(choice(), nullptr);
        EXPECT_FALSE(latched());
        EXPECT_EQ(endedOnTheirOwn(), endedBefore + 1);
        EXPECT_EQ(memory.lastLadderEventAt.at("Social Media"), wentAt);
        EXPECT_EQ(ladder->minutesSinceLadderEvent("Social Media", now()), 10);
    }
}

TEST_F(DoorPageTest, AHeldPageIsMetAgainFromTheLeaveOn) {
    struct Case {
        const char* name;
        double returnAfter;  // seconds after the Leave
        bool met;
    };
    // Inside the settling window the page counts as weak; past it, a return within the minute
    // is met like any other return during the hold.
    const Case cases[] = {{"in the settling window", 3, false},
                          {"16 s after the Leave", 16, true},
                          {"59 s after the Leave", 59, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        rebuild();
        intent->setAmbient("Social Media", true);
        dispatcher = RecordingDispatcher{};
        loop.advance(86'400);
        shows(kWindow, "Instagram");

        read("Social Media", "instagram.com");
        ASSERT_NE(choice(), nullptr);
        answerLeave();
        // Leave closed the tab: the window shows the new-tab page, which reads as nothing.
        shows(kWindow, "New Tab");
        loop.advance(2);
        ladder->advanceAmbientLadder(now());
        // The page is opened again in the same window.
        loop.advance(c.returnAfter - 2);
        shows(kWindow, "Instagram");
        read("Social Media", "instagram.com");

        ASSERT_EQ(choice() != nullptr, c.met);
        if (c.met) {
            EXPECT_TRUE(choice()->heldUntil.has_value());
            EXPECT_EQ(choice()->reason.kind, DadiReason::Kind::recentContact);
        }
    }
}

TEST_F(DoorPageTest, AReadBegunBeforeTheFrontPageChangedRaisesNoDoorOverTheNewOne) {
    // Ctrl+W closed the reddit tab as its read ran: the docs page is in front now.
    shows(kWindow, "Python docs");
    read("Social Media", "", Workspace::FrontTab{kWindow, "reddit"});
    EXPECT_EQ(choice(), nullptr);
    EXPECT_FALSE(latched());
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 0);
    EXPECT_THAT(lines(), Contains("door raise refused: Social Media was read from a page no "
                                  "longer in front"));

    // The docs page read as itself raises nothing; back on a guarded page read as it is shown,
    // the first contact has its door.
    loop.advance(2);
    read("Other", "", Workspace::FrontTab{kWindow, "Python docs"});
    EXPECT_EQ(choice(), nullptr);
    loop.advance(2);
    shows(kWindow, "reddit");
    read("Social Media", "", Workspace::FrontTab{kWindow, "reddit"});
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->reason, DadiReason::firstContact());
    ASSERT_TRUE(dispatcher.interruption && dispatcher.interruption->page);
    EXPECT_EQ(dispatcher.interruption->page->title, "reddit");
}

// A required door (its latch kept, as across a restart) is raised again on the next read of its
// page; a read begun before the front page changed raises it over nothing.
TEST_F(DoorPageTest, ARequiredDoorIsNotRaisedFromAReadOfAPageNoLongerInFront) {
    shows(kWindow, "reddit");
    read("Social Media", "", Workspace::FrontTab{kWindow, "reddit"});
    ASSERT_NE(choice(), nullptr);
    ASSERT_TRUE(latched());
    // The door is gone with the app that showed it; its latch was kept.
    dispatcher = RecordingDispatcher{};
    ASSERT_EQ(choice(), nullptr);

    // Ctrl+W closed the reddit tab as its read ran: the docs page is in front now.
    loop.advance(2);
    ++generation;
    shows(kWindow, "Python docs");
    read("Social Media", "", Workspace::FrontTab{kWindow, "reddit"});
    EXPECT_EQ(choice(), nullptr);
    EXPECT_TRUE(latched());

    // Back on the guarded page, read as it is shown: the required door rises.
    loop.advance(2);
    ++generation;
    shows(kWindow, "reddit");
    read("Social Media", "", Workspace::FrontTab{kWindow, "reddit"});
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->reason.kind, DadiReason::Kind::recentContact);
    ASSERT_TRUE(dispatcher.interruption && dispatcher.interruption->page);
    EXPECT_EQ(dispatcher.interruption->page->title, "reddit");
}

}  // namespace
}  // namespace lumivex::testing
