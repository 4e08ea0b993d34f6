// Calls sent together and a window gathered ahead of its walk, against an application of our own
// on a private bus that answers from a table: well-formed, malformed, refused and unanswered
// replies, and replies larger than the readers' limits.
#include <atspi/atspi-constants.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/desktop/linux/atspi/AtspiBus.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "support/PrivateDesktop.h"
#include "support/atspi/FakeApplication.h"

namespace lumivex {
namespace {

using namespace std::chrono_literals;
using atspi::AtspiBus;
using testing::FakeApplication;
using testing::PrivateDesktop;
using Ask = AtspiBus::Ask;

constexpr std::uint64_t kActive = std::uint64_t{1} << ATSPI_STATE_ACTIVE;

TEST(AtspiBatch, EachAnswerMatchesItsRequestWhateverTheOthersDo) {
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.startSessionBus()) << desktop.why();
    FakeApplication app(desktop.sessionAddress());
    ASSERT_TRUE(app.connected());
    app.add("/good", {.role = ATSPI_ROLE_LABEL,
                      .children = {"/a", "/b", "/c"},
                      .text = "hello world",
                      .name = "Good",
                      .states = kActive});
    app.add("/bad", {.role = ATSPI_ROLE_LABEL, .text = "x", .malformed = true});
    app.add("/quiet", {.role = ATSPI_ROLE_LABEL, .silent = true});
    app.add("/mute", {.role = ATSPI_ROLE_LABEL, .name = "Mute"});

    std::string why;
    auto bus = AtspiBus::connect(desktop.sessionAddress(), 1000, &why);
    ASSERT_TRUE(bus) << why;
    const auto ref = [&](const char* path) { return atspi::ObjectRef{app.busName(), path}; };
    enum class Expect { good, bad, refused, timedOut };
    struct Row {
        AtspiBus::Request request;
        Expect expect;
    };
    const std::vector<Row> rows = {
        {{ref("/good"), Ask::role}, Expect::good},
        {{ref("/quiet"), Ask::role}, Expect::timedOut},
        {{ref("/good"), Ask::children}, Expect::good},
        {{ref("/bad"), Ask::children}, Expect::bad},
        {{ref("/good"), Ask::states}, Expect::good},
        {{ref("/bad"), Ask::states}, Expect::bad},
        {{ref("/good"), Ask::text, 5}, Expect::good},
        {{ref("/mute"), Ask::text}, Expect::refused},
        {{ref("/bad"), Ask::text}, Expect::bad},
        {{ref("/good"), Ask::characterCount}, Expect::good},
        {{ref("/mute"), Ask::characterCount}, Expect::refused},
        {{ref("/good"), Ask::name}, Expect::good},
        {{ref("/bad"), Ask::role}, Expect::bad},
        {{ref("/nowhere"), Ask::role}, Expect::refused},
        {{atspi::ObjectRef{"not a bus name", "/good"}, Ask::role}, Expect::bad},
    };
    std::vector<AtspiBus::Request> requests;
    for (const auto& row : rows) requests.push_back(row.request);
    const auto answers = bus->batch(requests, 2, 300);
    ASSERT_EQ(answers.size(), rows.size());

    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& answer = answers[i];
        const bool anything = answer.role || answer.children || answer.states || answer.text ||
                              answer.characterCount || answer.string;
        EXPECT_EQ(anything, rows[i].expect == Expect::good);
        EXPECT_EQ(answer.refused, rows[i].expect == Expect::refused);
        EXPECT_EQ(answer.timedOut, rows[i].expect == Expect::timedOut);
    }
    EXPECT_EQ(answers[0].role, std::optional<std::uint32_t>(ATSPI_ROLE_LABEL));
    // A child list longer than the limit is cut at it.
    ASSERT_TRUE(answers[2].children);
    EXPECT_EQ(*answers[2].children, (std::vector<atspi::ObjectRef>{ref("/a"), ref("/b")}));
    EXPECT_EQ(answers[4].states, std::optional<std::uint64_t>(kActive));
    EXPECT_EQ(answers[6].text, std::optional<std::string>("hello"));
    EXPECT_EQ(answers[9].characterCount, std::optional<std::int32_t>(11));
    EXPECT_EQ(answers[11].string, std::optional<std::string>("Good"));
}

TEST(AtspiBatch, AnApplicationThatNeverAnswersCostsOneTimeoutPerBatch) {
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.startSessionBus()) << desktop.why();
    FakeApplication app(desktop.sessionAddress());
    ASSERT_TRUE(app.connected());
    app.add("/quiet", {.silent = true});
    std::string why;
    auto bus = AtspiBus::connect(desktop.sessionAddress(), 1000, &why);
    ASSERT_TRUE(bus) << why;
    // Forty calls of 0.2 s each would take 8 s one after another.
    const std::vector<AtspiBus::Request> requests(40, {{app.busName(), "/quiet"}, Ask::role});
    const auto start = std::chrono::steady_clock::now();
    const auto answers = bus->batch(requests, 10, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    for (const auto& answer : answers) EXPECT_TRUE(answer.timedOut);
    EXPECT_EQ(app.calls("/quiet", "GetRole"), 40);
}

// A window of the fake application read through the accessibility and the reader.
class AtspiGatheredWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(desktop_.startSessionBus()) << desktop_.why();
        ASSERT_TRUE(desktop_.startAccessibilityBus()) << desktop_.why();
        ax_ = std::make_shared<AtspiAccessibility>(
            loop_, AtspiAccessibility::Options{.checkInterval = 0.05, .connectTimeoutMs = 500});
        ASSERT_TRUE(testing::waitUntil([&] { return ax_->isProcessTrusted(); }, 20s));
        std::string why;
        const std::string address = atspi::accessibilityBusAddress(2000, &why);
        ASSERT_FALSE(address.empty()) << why;
        app_ = std::make_unique<FakeApplication>(address);
        ASSERT_TRUE(app_->connected());
    }

    void serve(std::vector<std::string> windowChildren) {
        app_->add("/org/a11y/atspi/accessible/root",
                  {.role = ATSPI_ROLE_APPLICATION, .children = {"/win"}, .name = "fake"});
        app_->add("/win", {.role = ATSPI_ROLE_FRAME,
                           .children = std::move(windowChildren),
                           .name = "Fake window",
                           .states = kActive});
        ASSERT_TRUE(app_->registerWithRegistry());
    }

    std::optional<AccessibilityReader::Readout> read() {
        AccessibilityReader reader(ax_, std::make_shared<LoopWorkQueue>(loop_, "reader"), loop_);
        return reader.readNow(::getpid());
    }

    PrivateDesktop desktop_;
    ManualLoop loop_;
    std::unique_ptr<FakeApplication> app_;
    std::shared_ptr<AtspiAccessibility> ax_;
};

TEST_F(AtspiGatheredWindowTest, TextsFallBackToNamesAndBrokenElementsAreSkipped) {
    app_->add("/heading", {.role = ATSPI_ROLE_HEADING, .text = "Water quality\xEF\xBF\xBC report"});
    app_->add("/secret", {.role = ATSPI_ROLE_PASSWORD_TEXT, .text = "hunter2", .name = "Password"});
    app_->add("/named", {.role = ATSPI_ROLE_LABEL, .name = "Named only"});
    app_->add("/described", {.role = ATSPI_ROLE_LABEL, .description = "Described only"});
    app_->add("/broken", {.role = ATSPI_ROLE_LABEL, .text = "never seen", .malformed = true});
    app_->add("/panel", {.role = ATSPI_ROLE_PANEL, .children = {"/field", "/menus"}});
    app_->add("/field", {.role = ATSPI_ROLE_ENTRY, .text = "Field text"});
    app_->add("/menus", {.role = ATSPI_ROLE_MENU_BAR, .children = {"/menuitem"}});
    app_->add("/menuitem", {.role = ATSPI_ROLE_LABEL, .text = "Menu text"});
    app_->add("/editor", {.role = ATSPI_ROLE_TEXT, .text = std::string(50000, 'e')});
    serve({"/heading", "/secret", "/named", "/described", "/broken", "/panel", "/editor"});

    const auto readout = read();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->title, "Fake window");
    EXPECT_EQ(readout->text.substr(0, 50), "Water quality  report Named only Described only Fi");
    EXPECT_NE(readout->text.find("Field text"), std::string::npos);
    EXPECT_EQ(readout->text.find("never seen"), std::string::npos);
    EXPECT_EQ(readout->text.find("Menu text"), std::string::npos);
    EXPECT_EQ(readout->text.size(), 3000U);
    // A password field's text is never asked for, nor the inside of the window's chrome.
    EXPECT_EQ(app_->calls("/secret", "GetText"), 0);
    EXPECT_EQ(app_->calls("/secret", "Get"), 0);
    EXPECT_EQ(app_->calls("/menuitem", "GetRole"), 0);
    // A long text is asked for up to the limit, once.
    EXPECT_EQ(app_->calls("/editor", "GetText"), 1);
}

// A page's buttons are read by their labels and its landmarks by their names, where they stand;
// a landmark's own text (its parts', read in their turn) is never asked for, nor the window's
// buttons outside the page.
TEST_F(AtspiGatheredWindowTest, APagesButtonsAndLandmarksAreReadWhereTheyStand) {
    constexpr std::uint64_t kShowing = std::uint64_t{1} << ATSPI_STATE_SHOWING;
    app_->add("/reload", {.role = ATSPI_ROLE_PUSH_BUTTON, .name = "Reload"});
    app_->add("/page", {.role = ATSPI_ROLE_DOCUMENT_WEB,
                        .children = {"/stories", "/feed", "/caption", "/like", "/save"},
                        .states = kShowing,
                        .address = "https://photos.example/"});
    app_->add("/stories", {.role = ATSPI_ROLE_LANDMARK,
                           .children = {"/who"},
                           .text = "\xEF\xBF\xBC",
                           .name = "Stories"});
    app_->add("/who", {.role = ATSPI_ROLE_LINK, .text = "harbour_days"});
    app_->add("/feed", {.role = ATSPI_ROLE_HEADING, .text = "Feed"});
    app_->add("/caption", {.role = ATSPI_ROLE_PARAGRAPH, .text = "Liked by mira and 12 others"});
    app_->add("/like", {.role = ATSPI_ROLE_TOGGLE_BUTTON, .name = "Like"});
    app_->add("/save", {.role = ATSPI_ROLE_PUSH_BUTTON, .text = "Save"});
    serve({"/reload", "/page"});

    const auto readout = read();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->text, "Stories harbour_days Feed Liked by mira and 12 others Like Save");
    EXPECT_EQ(app_->calls("/stories", "GetText"), 0);
}

// A browser lists every tab's document and marks only the front one as showing: the address is
// the showing one's, read again on every read, so a tab switch is seen at the next read.
TEST_F(AtspiGatheredWindowTest, TheAddressIsTheShowingDocumentsOnEveryRead) {
    constexpr std::uint64_t kShowing = std::uint64_t{1} << ATSPI_STATE_SHOWING;
    const auto tabs = [&](bool docsInFront) {
        app_->add("/docs", {.role = ATSPI_ROLE_DOCUMENT_WEB,
                            .states = docsInFront ? kShowing : 0,
                            .address = "https://docs.python.org/3/"});
        app_->add("/espn", {.role = ATSPI_ROLE_DOCUMENT_WEB,
                            .states = docsInFront ? 0 : kShowing,
                            .address = "https://www.espn.com/"});
    };
    app_->add("/strip", {.role = ATSPI_ROLE_PAGE_TAB_LIST, .children = {"/tab1", "/tab2"}});
    app_->add("/tab1", {.role = ATSPI_ROLE_PAGE_TAB, .name = "Docs"});
    app_->add("/tab2", {.role = ATSPI_ROLE_PAGE_TAB, .name = "ESPN"});
    tabs(false);
    // The background tab's document comes first, as a browser lists it.
    serve({"/strip", "/docs", "/espn"});
    auto readout = read();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->host, "www.espn.com");

    tabs(true);
    readout = read();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->host, "docs.python.org");

    // The element itself: a document that is not showing gives no address.
    const auto window = std::get<AXElement>(
        *ax_->copyAttribute(ax_->applicationElement(::getpid()), "AXFocusedWindow"));
    const auto children =
        std::get<std::vector<AXElement>>(*ax_->copyAttribute(window, "AXChildren"));
    ASSERT_EQ(children.size(), 3U);
    EXPECT_EQ(std::get<std::string>(*ax_->copyAttribute(children[0], "AXRole")), "AXTabGroup");
    EXPECT_FALSE(ax_->copyAttribute(children[2], "AXURL"));
    EXPECT_TRUE(ax_->copyAttribute(children[1], "AXURL"));
}

// A page still loading says so where the bus gives it: the busy state of the document in front,
// read with the states that tell whether it is showing, in one call per read. A background tab
// that is loading does not make the page in front busy; states of another form, or words past the
// two the states have, are not read as busy.
TEST_F(AtspiGatheredWindowTest, TheDocumentInFrontSaysWhetherItIsStillLoading) {
    constexpr std::uint32_t kShowing = std::uint32_t{1} << ATSPI_STATE_SHOWING;
    constexpr std::uint32_t kBusy = std::uint32_t{1} << ATSPI_STATE_BUSY;
    struct Case {
        const char* name;
        FakeApplication::Object front;
        std::uint32_t background;
        bool busy;
    };
    const std::vector<Case> cases = {
        {"loading", {.stateWords = std::vector<std::uint32_t>{kShowing | kBusy, 0}}, 0, true},
        {"loaded", {.stateWords = std::vector<std::uint32_t>{kShowing, 0}}, 0, false},
        {"a tab behind it loading",
         {.stateWords = std::vector<std::uint32_t>{kShowing, 0}},
         kBusy,
         false},
        {"one word only", {.stateWords = std::vector<std::uint32_t>{kShowing | kBusy}}, 0, true},
        {"words past the second",
         {.stateWords = std::vector<std::uint32_t>{kShowing, 0, kBusy, kBusy}},
         0,
         false},
        {"states of another form", {.malformedStates = true}, 0, false},
    };
    app_->add("/line", {.role = ATSPI_ROLE_PARAGRAPH, .text = "Low water at six"});
    app_->add("/front", {.role = ATSPI_ROLE_DOCUMENT_WEB});
    app_->add("/behind", {.role = ATSPI_ROLE_DOCUMENT_WEB});
    serve({"/behind", "/front"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto front = c.front;
        front.role = ATSPI_ROLE_DOCUMENT_WEB;
        front.children = {"/line"};
        front.address = "https://tides.example/";
        app_->add("/front", front);
        app_->add("/behind", {.role = ATSPI_ROLE_DOCUMENT_WEB,
                              .children = {"/line"},
                              .states = c.background,
                              .address = "https://other.example/"});
        const int asked = app_->calls("/front", "GetState");
        const auto readout = read();
        ASSERT_TRUE(readout);
        EXPECT_EQ(readout->busy, c.busy);
        EXPECT_EQ(readout->host, "tides.example");
        EXPECT_EQ(readout->text, "Low water at six");
        EXPECT_EQ(app_->calls("/front", "GetState") - asked, 1);
    }
}

TEST_F(AtspiGatheredWindowTest, AWindowWiderThanTheElementLimitIsCutAtIt) {
    std::vector<std::string> labels;
    for (int i = 0; i < 3000; ++i) {
        labels.push_back("/l" + std::to_string(i));
        app_->add(labels.back(), {.role = ATSPI_ROLE_LABEL, .text = "x"});
    }
    serve(labels);
    const auto readout = read();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->nodes, 2500);
    EXPECT_EQ(readout->text, "");  // one-character lines are not kept
    // Nothing past the limit was asked anything.
    for (const char* path : {"/l2500", "/l2999"}) {
        EXPECT_EQ(app_->calls(path, "GetRole"), 0) << path;
        EXPECT_EQ(app_->calls(path, "GetText"), 0) << path;
    }
}

TEST_F(AtspiGatheredWindowTest, AWindowDeeperThanTheElementLimitIsCutAtIt) {
    // Two panels of 2,000 labels: the limit falls inside the second one's child list.
    for (const char* panel : {"/a", "/b"}) {
        std::vector<std::string> labels;
        for (int i = 0; i < 2000; ++i) {
            labels.push_back(panel + std::to_string(i));
            app_->add(labels.back(), {.role = ATSPI_ROLE_LABEL, .text = "x"});
        }
        app_->add(panel, {.role = ATSPI_ROLE_PANEL, .children = labels});
    }
    serve({"/a", "/b"});
    const auto readout = read();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->nodes, 2500);
    EXPECT_EQ(app_->calls("/b", "GetChildren"), 2);  // gathered once with /a, again when walked
}

TEST_F(AtspiGatheredWindowTest, AnApplicationThatStopsDuringAReadCostsOnlyItsTimeouts) {
    std::vector<std::string> children;
    for (int i = 0; i < 50; ++i) {
        children.push_back("/l" + std::to_string(i));
        app_->add(children.back(), {.role = ATSPI_ROLE_LABEL, .text = "Line of text"});
    }
    app_->add("/l10", {.role = ATSPI_ROLE_LABEL, .stops = true});
    serve(children);
    // Asked one by one, the forty-nine labels it no longer answers would take 0.2 s each, at
    // least, in a walk on virtual time that never runs out.
    const auto start = std::chrono::steady_clock::now();
    const auto readout = read();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->title, "Fake window");
    EXPECT_EQ(readout->text, "");
}

}  // namespace
}  // namespace lumivex
