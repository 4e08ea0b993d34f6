#include <gtest/gtest.h>

#include "tests/present/launcher/LauncherFixture.h"

namespace lumivex::launcher::testing {
namespace {

using Kind = FocusBoundaryOffer::Kind;

class BlockEdge : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        host.stateValue = AppState::watching;
        atEdge(FocusBoundaryEdge::afterWork);
        model();
    }
    void atEdge(FocusBoundaryEdge edge) {
        host.cycle =
            FocusCycleState{{25, 5, 4, false}, 2, FocusIntervalKind::boundary(edge), loop.now()};
        host.publish();
    }
    FocusBoundaryOffer offer(Kind kind) const {
        for (const auto& o : host.cycle->boundaryOffers(localizer)) {
            if (o.kind == kind) return o;
        }
        ADD_FAILURE() << "no offer";
        return {};
    }
    RunningLink statusLink(Kind kind) {
        for (const auto& l : model().readout().statusLinks()) {
            if (l.offer && l.offer->kind == kind) return l;
        }
        ADD_FAILURE() << "no link";
        return {};
    }
    std::int64_t shown(Kind kind) { return *model().boundary().minutes(offer(kind)); }
};

TEST_F(BlockEdge, TypedMinutesAreClampedPerKind) {
    struct Case {
        Kind kind;
        std::string typed;
        std::int64_t minutes;
    };
    for (const auto& c : std::vector<Case>{{Kind::rest, "0", 1},
                                           {Kind::rest, "-4", 1},
                                           {Kind::rest, "45", 30},
                                           {Kind::rest, " 12 ", 12},
                                           {Kind::rest, "7.5", 12},
                                           {Kind::rest, "", 12},
                                           {Kind::nextBlock, "200", 120},
                                           {Kind::nextBlock, "9223372036854775807", 120},
                                           {Kind::nextBlock, "-9223372036854775808", 1}}) {
        model().boundary().beginEditing(offer(c.kind));
        model().boundary().setTyped(c.typed);
        model().boundary().commitDraft(offer(c.kind));
        EXPECT_EQ(model().boundary().typing().editing, std::nullopt);
        EXPECT_EQ(shown(c.kind), c.minutes) << c.typed;
    }
    EXPECT_EQ(model().boundary().typing().typed, "-9223372036854775808");  // kept after typing
}

TEST_F(BlockEdge, StepsStopAtTheEnds) {
    model().boundary().stepMinutes(offer(Kind::rest), -1);
    EXPECT_EQ(shown(Kind::rest), 4);
    for (int i = 0; i < 10; ++i) model().boundary().stepMinutes(offer(Kind::rest), -1);
    EXPECT_EQ(shown(Kind::rest), 1);
    for (int i = 0; i < 40; ++i) model().boundary().stepMinutes(offer(Kind::rest), 1);
    EXPECT_EQ(shown(Kind::rest), 30);
}

TEST_F(BlockEdge, ADragKeepsItsBaseWhileTheShownNumberMoves) {
    model().boundary().scrub(offer(Kind::rest), 24);
    EXPECT_EQ(shown(Kind::rest), 8);
    model().boundary().scrub(offer(Kind::rest), 31);
    EXPECT_EQ(shown(Kind::rest), 8);
    model().boundary().scrub(offer(Kind::rest), 0);
    EXPECT_EQ(shown(Kind::rest), 5);
    model().boundary().scrub(offer(Kind::rest), 8 * 100);
    EXPECT_EQ(shown(Kind::rest), 30);
    model().boundary().endScrub();
    model().boundary().scrub(offer(Kind::rest), -8);
    EXPECT_EQ(shown(Kind::rest), 29);
}

TEST_F(BlockEdge, ChangedMinutesShowInBothRows) {
    model().boundary().setMinutes(offer(Kind::rest), 12);
    EXPECT_EQ(model().readout().readoutLinks()[0].title, "Rest 12 min");
    EXPECT_EQ(statusLink(Kind::rest).minutes, 12);
    EXPECT_EQ(statusLink(Kind::rest).label, "Rest 12 min");
}

TEST_F(BlockEdge, AnswersTakeTheCommittedDraftElseThePlan) {
    // Nothing chosen: the host answers with the plan (no draft entry).
    model().perform(statusLink(Kind::nextBlock));
    ASSERT_EQ(host.answers.size(), 1u);
    EXPECT_EQ(host.answers[0].offer.kind, Kind::nextBlock);
    EXPECT_TRUE(host.answers[0].draftThen.empty());

    // Minutes still being typed are committed before the answer.
    model().boundary().beginEditing(offer(Kind::rest));
    model().boundary().setTyped("9");
    model().perform(model().readout().readoutLinks()[0]);
    ASSERT_EQ(host.answers.size(), 2u);
    EXPECT_EQ(host.answers[1].offer.kind, Kind::rest);
    EXPECT_EQ(host.answers[1].draftThen, (BoundaryDraftMinutes{{Kind::rest, 9}}));
    EXPECT_EQ(model().boundary().typing().editing, std::nullopt);

    // Typing for one offer and answering the other keeps the typed minutes too.
    model().boundary().beginEditing(offer(Kind::nextBlock));
    model().boundary().setTyped("40");
    model().perform(statusLink(Kind::rest));
    EXPECT_EQ(host.answers[2].offer.kind, Kind::rest);
    EXPECT_EQ(host.answers[2].draftThen.at(Kind::nextBlock), 40);
}

TEST_F(BlockEdge, StartingToTypeAnotherOfferKeepsTheFirst) {
    model().boundary().beginEditing(offer(Kind::rest));
    EXPECT_EQ(model().boundary().typing().typed, "5");
    model().boundary().setTyped("15");
    model().boundary().beginEditing(offer(Kind::nextBlock));
    EXPECT_EQ(shown(Kind::rest), 15);
    EXPECT_EQ(model().boundary().typing(), (BoundaryEditor::Typing{Kind::nextBlock, "25"}));
    // Escape ends typing without a change and keeps the text.
    model().boundary().setTyped("70");
    EXPECT_TRUE(model().escape());
    EXPECT_EQ(shown(Kind::nextBlock), 25);
    EXPECT_EQ(model().boundary().typing(), (BoundaryEditor::Typing{std::nullopt, "70"}));
    // A launcher number being typed takes Escape first.
    model().boundary().beginEditing(offer(Kind::nextBlock));
    model().sentence().beginEditing(LauncherNumber::work);
    EXPECT_TRUE(model().escape());
    EXPECT_EQ(model().boundary().typing().editing, Kind::nextBlock);
}

TEST_F(BlockEdge, FocusLossCommitsOnlyTheOfferBeingTyped) {
    model().boundary().beginEditing(offer(Kind::rest));
    model().boundary().setTyped("3");
    model().boundary().fieldFocusLost(offer(Kind::nextBlock));
    EXPECT_EQ(model().boundary().typing().editing, Kind::rest);
    model().boundary().fieldFocusLost(offer(Kind::rest));
    EXPECT_EQ(shown(Kind::rest), 3);
}

TEST_F(BlockEdge, ANewIntervalEndsTypingAndDragging) {
    model().boundary().beginEditing(offer(Kind::rest));
    model().boundary().setTyped("3");
    model().boundary().scrub(offer(Kind::nextBlock), 16);
    host.cycle->kind = FocusIntervalKind::rest(loop.now() + 300);
    host.draft.clear();  // the engine empties its draft on the same change
    host.publish();
    EXPECT_EQ(model().boundary().typing(), BoundaryEditor::Typing{});
    atEdge(FocusBoundaryEdge::afterRest);
    // The drag of the earlier edge does not carry its base over.
    model().boundary().scrub(offer(Kind::nextBlock), 8);
    EXPECT_EQ(shown(Kind::nextBlock), 26);
}

TEST_F(BlockEdge, EachPagesLinksTakeFocusOnlyWhileItShows) {
    EXPECT_TRUE(model().takesFocus(model().readout().statusLinks().front()));
    EXPECT_FALSE(model().takesFocus(model().readout().readoutLinks().front()));
    model().openLauncher();
    EXPECT_FALSE(model().takesFocus(model().readout().statusLinks().front()));
    EXPECT_TRUE(model().takesFocus(model().readout().readoutLinks().front()));
}

TEST_F(BlockEdge, MoreRestIsALinkWithoutMinutes) {
    atEdge(FocusBoundaryEdge::afterRest);
    const auto more = statusLink(Kind::moreRest);
    EXPECT_EQ(more.title, "More rest");
    EXPECT_EQ(more.minutes, std::nullopt);
    model().boundary().beginEditing(offer(Kind::moreRest));
    EXPECT_EQ(model().boundary().typing().editing, std::nullopt);
    model().perform(more);
    EXPECT_TRUE(host.answers.back().draftThen.empty());
}

TEST_F(BlockEdge, LinksCallTheHost) {
    struct Case {
        RunningLink::Action action;
        const char* call;
    };
    for (const auto& c : std::vector<Case>{{RunningLink::Action::resume, "resume"},
                                           {RunningLink::Action::pause, "pause"},
                                           {RunningLink::Action::skipRest, "skipRest"},
                                           {RunningLink::Action::restNow, "restNow"},
                                           {RunningLink::Action::extendFocus, "extendFocus"},
                                           {RunningLink::Action::endFocus, "endGuard"}}) {
        RunningLink link;
        link.action = c.action;
        model().perform(link);
        EXPECT_EQ(host.calls.back(), c.call);
    }
}

TEST_F(BlockEdge, ReadoutLineAtTheEdge) {
    loop.advance(65);
    const auto line = model().readout().line();
    EXPECT_EQ(line.head, "Waiting after block 2");
    EXPECT_EQ(line.tail, " \xC2\xB7 1:05");
    EXPECT_EQ(line.ends, "waiting");
    // Without anything to read, the heading's name stands alone.
    host.cycle.reset();
    host.current = "Essay";
    EXPECT_EQ(model().readout().line().head, "Essay");
    EXPECT_EQ(model().readout().line().tail, "");
    EXPECT_EQ(model().readout().structure(), (FocusStructure{60, 0, 1, true}));
}

}  // namespace
}  // namespace lumivex::launcher::testing
