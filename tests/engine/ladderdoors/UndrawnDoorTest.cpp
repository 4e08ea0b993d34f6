// A door that cannot be seen: it never keeps another guarded target from its own door; the door a
// hold's re-close comes with is drawn and stays until it is answered.
#include "DoorFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

using ::testing::Contains;

constexpr std::int32_t kChromium = 601;
constexpr std::int32_t kFirefox = 602;
constexpr std::int32_t kEditor = 603;

class UndrawnDoorTest : public DoorTest {
  protected:
    UndrawnDoorTest() { intent->setAmbient("Shopping", true); }

    // A confident sample of the window in front: the process reads as `pid` and is frontmost.
    void front(std::int32_t pid, const std::string& label, const std::string& domain) {
        sourcePid = pid;
        frontmostPid = pid;
        ladder->ambientCheck(sample(label, domain));
    }
    void shopping(std::int32_t pid = kChromium) { front(pid, "Shopping", "amazon.com"); }
    void social(std::int32_t pid = kFirefox) { front(pid, "Social Media", "instagram.com"); }
    // The editor for a while: every open run closes, no door is answered.
    void editor(int samples = 3) {
        for (int i = 0; i < samples; ++i) {
            front(kEditor, "Other", "");
            loop.advance(2);
        }
    }
    // The last door of the scope that ended on its own (not by an answer).
    std::optional<BetaEvent> resolved(const std::string& scope) const {
        std::optional<BetaEvent> last;
        for (const auto& e : store->events()) {
            if (e.kind == BetaEventKind::doorResolved && e.source == BetaEventSource::system &&
                e.scope && e.scope->identifier == scope && e.at == now()) {
                last = e;
            }
        }
        return last;
    }
    bool released() const {
        for (const auto& a : dispatcher.actions) {
            if (a.as<InterventionAction::InterruptionApplicationUnavailable>()) return true;
        }
        return false;
    }
};

TEST_F(UndrawnDoorTest, AnotherGuardedWindowInFrontEndsTheUnseenDoorAndGetsItsOwn) {
    struct Case {
        const char* name;
        std::int32_t socialPid;
        bool viaEditor;
    };
    // Another browser after the editor (the timeline), another browser at once, and a
    // tab of the same browser on another site.
    const Case cases[] = {{"another browser after the editor", kFirefox, true},
                          {"another browser at once", kFirefox, false},
                          {"the same browser, another site", kChromium, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        rebuild();
        intent->setAmbient("Social Media", true);
        intent->setAmbient("Shopping", true);
        dispatcher = RecordingDispatcher{};
        loop.advance(86'400);  // each case on a day of its own, in the same store
        const int raisedBefore = count(BetaEventKind::doorRaisedOnFirstContact);

        shopping();
        ASSERT_NE(choice(), nullptr);
        ASSERT_EQ(choice()->target.rawValue, "Shopping");
        loop.advance(2);
        if (c.viaEditor) editor();
        social(c.socialPid);

        // The Shopping door ended as an unanswered door ends at its deadline ...
        EXPECT_TRUE(released());
        EXPECT_FALSE(latched("Shopping"));
        EXPECT_TRUE(memory.doorDischargeDeadline.empty());
        const auto ended = resolved("shopping");
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->source, BetaEventSource::system);
        EXPECT_EQ(ended->outcome, BetaEventOutcome::leftTarget);
        EXPECT_EQ(memory.lastLadderEventAt.at("Shopping"), now());
        EXPECT_THAT(lines(), Contains("door raised but not drawn ended: Shopping gave way to "
                                      "Social Media, whose window is in front"));
        // ... and Social Media has its own door, on its own window.
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(choice()->target.rawValue, "Social Media");
        EXPECT_EQ(choice()->reason, DadiReason::firstContact());
        EXPECT_TRUE(latched("Social Media"));
        EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact) - raisedBefore, 2);
        ASSERT_TRUE(dispatcher.interruption);
        EXPECT_EQ(dispatcher.interruption->target.rawValue, "Social Media");
        EXPECT_EQ(dispatcher.interruption->identity.host, "instagram.com");
    }
}

TEST_F(UndrawnDoorTest, TheDoorOverItsOwnWindowStands) {
    // The same page read as another guarded category for a moment: the door is over it.
    shopping();
    loop.advance(2);
    front(kChromium, "Social Media", "amazon.com");
    EXPECT_EQ(choice()->target.rawValue, "Shopping");
    EXPECT_TRUE(latched("Shopping"));
    EXPECT_FALSE(latched("Social Media"));
    EXPECT_FALSE(released());
    EXPECT_EQ(count(BetaEventKind::doorResolved), 0);

    // Back on the first target: its door is confirmed on the window in front, to be drawn again.
    loop.advance(2);
    editor();
    shopping();
    EXPECT_EQ(choice()->target.rawValue, "Shopping");
    ASSERT_TRUE(dispatcher.interruption);
    EXPECT_EQ(dispatcher.interruption->identity.pid, kChromium);
    EXPECT_TRUE(ladder->doorPresentationEligible("Shopping", now(), kChromium, 1, false));
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
}

TEST_F(UndrawnDoorTest, AnUnseenDoorStaysWhenTheOtherTargetWouldRaiseNone) {
    // Social Media has a Continue running: it would get no door, so the Shopping door waits.
    social();
    answerContinue();
    loop.advance(30);
    shopping();
    ASSERT_EQ(choice()->target.rawValue, "Shopping");
    loop.advance(2);
    social();
    EXPECT_EQ(choice()->target.rawValue, "Shopping");
    EXPECT_TRUE(latched("Shopping"));
    EXPECT_FALSE(released());
}

TEST_F(UndrawnDoorTest, AHoldThatPutsTheWindowAwayKeepsItsDoorUntilItIsAnswered) {
    struct Case {
        const char* name;
        bool windowGoes;
    };
    // Leave hides the target; a return during the hold raises it again and the re-close hides
    // it (the editor comes to the front). The door is about the page put away: it stays, drawn,
    // until the person answers it, whether the window went or the hide failed.
    const Case cases[] = {{"the window goes", true}, {"the hide fails", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        rebuild();
        intent->setAmbient("Social Media", true);
        intent->setAmbient("Shopping", true);
        dispatcher = RecordingDispatcher{};
        loop.advance(86'400);
        const int raisedBefore = count(BetaEventKind::doorRaisedAfterLeave);
        const int resolvedBefore = count(BetaEventKind::doorResolved);
        dispatcher.onEffects = [&](const std::vector<InterventionEffect>& effects) {
            for (const auto& e : effects) {
                if (e.as<InterventionEffect::HideTarget>() && c.windowGoes) frontmostPid = kEditor;
            }
        };

        social();
        answerLeave();
        loop.advance(2);
        editor();
        loop.advance(120);
        social();
        ASSERT_TRUE(dispatcher.policy.holdUntil.contains("Social Media"));
        EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), raisedBefore);
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(choice()->target.rawValue, "Social Media");
        EXPECT_TRUE(choice()->heldUntil.has_value());
        EXPECT_TRUE(latched("Social Media"));
        EXPECT_TRUE(
            ladder->doorPresentationEligible("Social Media", now(), frontmostPid, 1, false));

        // Another guarded window in front waits behind the drawn door ...
        loop.advance(2);
        shopping();
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(choice()->target.rawValue, "Social Media");
        EXPECT_EQ(count(BetaEventKind::doorResolved), resolvedBefore + 1);
        // ... and has its door once the person answered.
        answerLeave();
        loop.advance(2);
        editor();
        loop.advance(2);
        shopping();
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(choice()->target.rawValue, "Shopping");
    }
}

TEST_F(UndrawnDoorTest, ATabSwitchInsideOneBrowserLeavesNoDoorOverTheWorkPage) {
    // One browser, one process, one observation generation: only the read of the page in front
    // decides, whatever the tab before it raised.
    const auto read = [&](const std::string& label, const std::string& domain) {
        sourcePid = kFirefox;
        frontmostPid = kFirefox;
        ladder->record(LadderVerdict{.label = label,
                                     .conf = 0.9,
                                     .source = VerdictSource::url,
                                     .confirmed = true,
                                     .app = "Firefox",
                                     .domain = domain,
                                     .bundleIdentifier = std::string("firefox-esr"),
                                     .generation = generation,
                                     .capturedAt = now(),
                                     .receivedAt = now()});
    };
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "after Leave" : "the door unanswered");
        launch();
        rebuild();
        intent->setAmbient("Social Media", true);
        dispatcher = RecordingDispatcher{};
        loop.advance(86'400);
        const int raisedBefore = count(BetaEventKind::doorRaisedAfterLeave);

        read("Social Media", "instagram.com");
        ASSERT_NE(choice(), nullptr);
        if (leave) answerLeave();
        // The person is on the documentation in another tab of the same window.
        for (int i = 0; i < 4; ++i) {
            loop.advance(2);
            read("Other", "docs.python.org");
            EXPECT_FALSE(
                ladder->doorPresentationEligible("Social Media", now(), kFirefox, 1, false));
        }
        EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), raisedBefore);
        if (leave) {
            EXPECT_EQ(choice(), nullptr);
            // The tab of the site itself, back in front during the hold, is met again.
            read("Social Media", "instagram.com");
            ASSERT_NE(choice(), nullptr);
            EXPECT_EQ(choice()->target.rawValue, "Social Media");
            EXPECT_EQ(choice()->reason.kind, DadiReason::Kind::recentContact);
        }
    }
}

}  // namespace
}  // namespace lumivex::testing
