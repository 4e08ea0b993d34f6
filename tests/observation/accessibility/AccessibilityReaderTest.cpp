#include <gtest/gtest.h>

#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {
namespace {

using Ax = SimulatedAccessibility;
using Readout = AccessibilityReader::Readout;

constexpr std::int32_t kPid = 70;

Ax::NodePtr with(Ax::NodePtr node, std::vector<Ax::NodePtr> children) {
    for (auto& c : children) node->add(std::move(c));
    return node;
}
Ax::NodePtr staticText(std::string value) {
    return Ax::text("AXStaticText", std::move(value));
}
Ax::NodePtr heading(std::string value) {
    return Ax::text("AXHeading", std::move(value));
}
// A button as a browser gives it: no text value, its label as its title.
Ax::NodePtr button(std::string label) {
    auto node = Ax::element("AXButton");
    node->set("AXTitle", std::move(label));
    return node;
}
// A landmark whose value is the text of everything in it, and whose title is its name.
Ax::NodePtr landmark(std::string name) {
    auto node = Ax::element("AXLandmark");
    node->set("AXValue", std::string("all of the region's text"));
    if (!name.empty()) node->set("AXTitle", std::move(name));
    return node;
}

class AccessibilityRead : public ::testing::Test {
  protected:
    // Makes `window` the focused window of the process and reads it at once.
    std::optional<Readout> readWindow(Ax::NodePtr window, std::int32_t pid = kPid) {
        ax->setFocusedWindow(pid, std::move(window));
        return reader.readNow(pid);
    }
    std::string textOf(std::vector<Ax::NodePtr> children) {
        loop.advance(12);  // past the reuse of the previous read
        auto readout = readWindow(with(Ax::element("AXWindow"), std::move(children)));
        return readout ? readout->text : "<none>";
    }

    ManualLoop loop;
    std::shared_ptr<Ax> ax = std::make_shared<Ax>();
    AccessibilityReader reader{
        ax, std::make_shared<LoopWorkQueue>(loop, "lumivex.accessibility-reader"), loop};
};

TEST_F(AccessibilityRead, UntrustedAnswersNoneLaterAndTouchesNothing) {
    ax->setFocusedWindow(kPid, with(Ax::element("AXWindow"), {staticText("First text")}));
    ASSERT_TRUE(reader.readNow(kPid));
    ax->setTrusted(false);
    const auto copies = ax->copyCount();
    std::vector<std::optional<Readout>> answers;
    reader.read(kPid, [&](std::optional<Readout> r) { answers.push_back(std::move(r)); });
    EXPECT_TRUE(answers.empty());
    loop.runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_EQ(ax->copyCount(), copies);

    ax->setTrusted(true);  // the earlier readout is still the one kept
    const auto again = reader.readNow(kPid);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->fromCache);
}

TEST_F(AccessibilityRead, TrustedReadRunsOnTheQueueAndAnswersOnTheLoop) {
    ax->setFocusedWindow(kPid, with(Ax::element("AXWindow"), {staticText("Queued text")}));
    std::vector<std::optional<Readout>> answers;
    reader.read(kPid, [&](std::optional<Readout> r) { answers.push_back(std::move(r)); });
    EXPECT_EQ(ax->copyCount(), 0u);
    loop.runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->text, "Queued text");
}

TEST_F(AccessibilityRead, AnUnchangedWindowIsReusedForLessThanTwelveSeconds) {
    // Two windows without title or document share the key "\x01".
    const auto first = readWindow(with(Ax::element("AXWindow"), {staticText("First window")}));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->fromCache);
    EXPECT_GT(first->nodes, 0);

    loop.advance(11.9);
    const auto reused = readWindow(with(Ax::element("AXWindow"), {staticText("Second window")}));
    ASSERT_TRUE(reused);
    EXPECT_TRUE(reused->fromCache);
    EXPECT_EQ(reused->text, "First window");
    EXPECT_EQ(reused->nodes, 0);
    EXPECT_EQ(reused->milliseconds, 0);

    loop.advance(0.1);  // 12.0 s after the fresh read: reuse never refreshed its time
    const auto fresh = reader.readNow(kPid);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->fromCache);
    EXPECT_EQ(fresh->text, "Second window");

    // Another process, or another title, is read afresh at once.
    EXPECT_FALSE(
        readWindow(with(Ax::element("AXWindow"), {staticText("Other app")}), kPid + 1)->fromCache);
    auto titled = with(Ax::element("AXWindow"), {staticText("Titled")});
    titled->set("AXTitle", std::string("Inbox"));
    const auto byTitle = readWindow(titled);
    EXPECT_FALSE(byTitle->fromCache);
    EXPECT_EQ(byTitle->title, "Inbox");
}

TEST_F(AccessibilityRead, ASameAppWindowWithAnotherTitleOrDocumentIsReadAfreshAtOnce) {
    const auto window = [](std::string text, std::string title, std::string document) {
        auto w = with(Ax::element("AXWindow"), {staticText(std::move(text))});
        w->set("AXTitle", std::move(title));
        w->set("AXDocument", std::move(document));
        return w;
    };
    ASSERT_FALSE(readWindow(window("Draft one", "Notes", "file:///a/one.txt"))->fromCache);

    // Straight after a fresh read of the same process, well inside the reuse time.
    loop.advance(1);
    const auto retitled = readWindow(window("Draft two", "Inbox", "file:///a/one.txt"));
    EXPECT_FALSE(retitled->fromCache);
    EXPECT_EQ(retitled->text, "Draft two");

    loop.advance(1);
    const auto otherDocument = readWindow(window("Draft three", "Inbox", "file:///a/two.txt"));
    EXPECT_FALSE(otherDocument->fromCache);
    EXPECT_EQ(otherDocument->text, "Draft three");

    // The same title and document: the last read is reused.
    loop.advance(1);
    const auto same = readWindow(window("Draft four", "Inbox", "file:///a/two.txt"));
    EXPECT_TRUE(same->fromCache);
    EXPECT_EQ(same->text, "Draft three");
}

// A page that is still loading, or whose text has not come yet, says so and is not kept: the next
// read, well inside the reuse time, walks the page again and finds its text once it has come.
TEST_F(AccessibilityRead, APageNotYetLoadedIsReadAgainUntilItsTextHasCome) {
    const auto page = [](std::optional<AXValue> busy, std::vector<Ax::NodePtr> parts) {
        auto area = with(Ax::element("AXWebArea"), std::move(parts));
        area->set("AXURL", AXURL{"https://tides.example/today"});
        if (busy) area->set("AXElementBusy", *busy);
        auto window = with(Ax::element("AXWindow"), {area});
        window->set("AXTitle", std::string("Tides"));
        return window;
    };
    struct Case {
        const char* name;
        std::optional<AXValue> busy;
        std::vector<Ax::NodePtr> early;
        bool saysBusy;
    };
    const std::vector<Case> cases = {
        {"loading with a first line", AXValue{true}, {staticText("Skip to content")}, true},
        {"loading with no text", AXValue{true}, {}, true},
        {"loaded but no text yet", AXValue{false}, {}, false},
        {"no busy state at all, no text yet", std::nullopt, {}, false},
        {"a busy state of another type", AXValue{std::string("yes")}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.advance(12);
        const auto early = readWindow(page(c.busy, c.early));
        ASSERT_TRUE(early);
        EXPECT_EQ(early->busy, c.saysBusy);
        EXPECT_FALSE(early->fromCache);

        loop.advance(2);
        const auto loaded = readWindow(page(AXValue{false}, {staticText("High water at noon")}));
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(loaded->fromCache);
        EXPECT_FALSE(loaded->busy);
        EXPECT_EQ(loaded->text, "High water at noon");

        // The page read whole is kept as any window is.
        loop.advance(2);
        EXPECT_TRUE(readWindow(page(AXValue{true}, {}))->fromCache);
    }

    // A window whose tree is empty (a browser replacing its page's document: no web area, no
    // text) is read again at the next read, not kept for the page that comes in it.
    loop.advance(12);
    const auto empty = [] {
        auto window = Ax::element("AXWindow");
        window->set("AXTitle", std::string("Store"));
        return window;
    };
    ASSERT_TRUE(readWindow(empty()));
    loop.advance(2);
    const auto again = readWindow(empty());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->fromCache);
}

// A page that never finishes loading is walked on each read while the engine waits for it (its
// first four), then less and less often: its last walk stands for 4 s, then 8, then 12 s. Another
// title starts over; the page read whole is kept as any window is.
TEST_F(AccessibilityRead, APageThatNeverLoadsIsWalkedLessAndLessOften) {
    const auto page = [](const std::string& title, bool busy, std::vector<Ax::NodePtr> parts) {
        auto area = with(Ax::element("AXWebArea"), std::move(parts));
        area->set("AXURL", AXURL{"https://slow.example/"});
        area->set("AXElementBusy", AXValue{busy});
        auto window = with(Ax::element("AXWindow"), {area});
        window->set("AXTitle", title);
        return window;
    };
    ax->setFocusedWindow(kPid, page("Slow", true, {staticText("Skip to content")}));
    // Reads every 2 s, as the tick asks: which of them walk the page.
    const auto walkedOver = [&](int seconds) {
        std::vector<int> walked;
        for (int t = 0; t < seconds; t += 2) {
            const auto readout = reader.readNow(kPid);
            EXPECT_TRUE(readout && readout->busy);
            if (readout && !readout->fromCache) walked.push_back(t);
            loop.advance(2);
        }
        return walked;
    };
    EXPECT_EQ(walkedOver(48), (std::vector<int>{0, 2, 4, 6, 10, 18, 30, 42}));

    // Another title is another page, walked at once and on each of its first reads.
    ax->setFocusedWindow(kPid, page("Slow, still", true, {}));
    EXPECT_EQ(walkedOver(10), (std::vector<int>{0, 2, 4, 6}));

    // Once it has come, the next walk finds it; kept as any page read whole.
    ax->setFocusedWindow(kPid, page("Slow, still", false, {staticText("Finally here")}));
    loop.advance(4);
    const auto loaded = reader.readNow(kPid);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->fromCache);
    EXPECT_EQ(loaded->text, "Finally here");
    loop.advance(2);
    EXPECT_TRUE(reader.readNow(kPid)->fromCache);
}

TEST_F(AccessibilityRead, WallClockJumpsDoNotAffectReuse) {
    ASSERT_TRUE(readWindow(with(Ax::element("AXWindow"), {staticText("Kept text")})));
    loop.jumpWall(3600);
    EXPECT_TRUE(reader.readNow(kPid)->fromCache);
    loop.jumpWall(-7200);
    EXPECT_TRUE(reader.readNow(kPid)->fromCache);
}

TEST_F(AccessibilityRead, ManualAccessibilityIsAskedForOncePerProcess) {
    ax->application(kPid)->refusesSet.insert("AXManualAccessibility");
    readWindow(Ax::element("AXWindow"));
    loop.advance(12);
    reader.readNow(kPid);
    readWindow(Ax::element("AXWindow"), kPid + 1);
    EXPECT_EQ(ax->attributeSets(),
              (std::vector<std::pair<std::int32_t, std::string>>{
                  {kPid, "AXManualAccessibility"}, {kPid + 1, "AXManualAccessibility"}}));
    EXPECT_EQ(ax->messagingTimeouts(), (std::vector<std::pair<std::int32_t, double>>{
                                           {kPid, 0.2}, {kPid, 0.2}, {kPid + 1, 0.2}}));
}

TEST_F(AccessibilityRead, WindowComesFromTheFocusedWindowElseTheFirstWindow) {
    auto app = ax->application(kPid);
    EXPECT_EQ(reader.readNow(kPid), std::nullopt);  // neither
    app->set("AXWindows", std::vector<AXElement>{});
    EXPECT_EQ(reader.readNow(kPid), std::nullopt);  // empty list
    app->set("AXWindows",
             std::vector<AXElement>{
                 Ax::elementFor(with(Ax::element("AXWindow"), {staticText("Listed")})),
                 Ax::elementFor(with(Ax::element("AXWindow"), {staticText("Second")}))});
    app->set("AXFocusedWindow", std::string("not an element"));
    const auto listed = reader.readNow(kPid);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->text, "Listed");

    // A process without windows leaves the kept readout alone.
    EXPECT_EQ(reader.readNow(kPid + 5), std::nullopt);
    EXPECT_TRUE(reader.readNow(kPid)->fromCache);
}

TEST_F(AccessibilityRead, TextAssemblyRules) {
    auto valueless = Ax::element("AXTextField");
    valueless->set("AXValue", std::string()).set("AXTitle", std::string("Label of empty field"));
    auto numeric = Ax::element("AXTextField");
    numeric->set("AXValue", 3.0).set("AXTitle", std::string("Title of numeric field"));
    auto described = Ax::element("AXStaticText");
    described->set("AXDescription", std::string("Described"));

    struct Case {
        const char* name;
        std::vector<Ax::NodePtr> children;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"headings first",
         {staticText("Intro"), heading("Heading"), Ax::text("AXTextArea", "Area")},
         "Heading Intro Area"},
        {"one character dropped, two taken", {staticText(" x \n"), staticText("ok")}, "ok"},
        {"trimmed", {staticText("\t padded \n")}, "padded"},
        {"empty value ends the search", {valueless}, ""},
        {"value of another type is passed over", {numeric}, "Title of numeric field"},
        {"description as the last choice", {described}, "Described"},
        {"other roles are containers",
         {with(Ax::element("AXGroup"), {staticText("Deep")}), staticText("Next")},
         "Deep Next"},
        {"no role is a container", {with(Ax::element(), {staticText("Nested")})}, "Nested"},
        {"chrome is not entered",
         {with(Ax::element("AXToolbar"), {staticText("Button")}), staticText("Body")},
         "Body"},
        {"a page drops text outside it and keeps its order",
         {staticText("Window label"),
          with(Ax::element("AXWebArea"), {staticText("Page body"), heading("Page head")})},
         "Page body Page head"},
        {"a window's buttons and landmarks are not read",
         {button("Save"), landmark("Sidebar"), staticText("Draft")},
         "Draft"},
        {"a page's buttons and landmarks' names are read where they stand",
         {with(Ax::element("AXWebArea"),
               {with(landmark("Stories"), {staticText("harbour_days")}), heading("Feed"),
                staticText("Liked by mira and 12 others"), button("Like"), button("Comment"),
                with(landmark(""), {staticText("Suggested for you")})})},
         "Stories harbour_days Feed Liked by mira and 12 others Like Comment Suggested for you"},
        {"tab group text outside the page is skipped",
         {with(Ax::element("AXTabGroup"), {staticText("Tab label")}), staticText("Outside")},
         "Outside"},
        {"page inside a tab group is read",
         {with(Ax::element("AXTabGroup"),
               {staticText("Tab label"),
                with(Ax::element("AXWebArea"), {staticText("Inside web")})})},
         "Inside web"},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.children), c.text) << c.name;
}

TEST_F(AccessibilityRead, StopsAtTwentyFiveHundredElements) {
    auto window = Ax::element("AXWindow");
    for (int i = 0; i < 3000; ++i) window->add(Ax::element("AXGroup"));
    const auto readout = readWindow(window);
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->nodes, 2500);
    EXPECT_EQ(readout->unwalked, 501);

    auto small = with(Ax::element("AXWindow"), {Ax::element("AXGroup")});
    loop.advance(12);
    const auto whole = readWindow(small);
    EXPECT_EQ(whole->nodes, 2);
    EXPECT_EQ(whole->unwalked, 0);
}

TEST_F(AccessibilityRead, StopsAfterThreeThousandCharactersAndCutsAtWholeCharacters) {
    std::string accented;
    for (int i = 0; i < 2000; ++i) accented += "e\u0301";  // one character, two scalars
    const auto readout =
        readWindow(with(Ax::element("AXWindow"),
                        {staticText(accented), staticText(accented), staticText("never reached")}));
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->nodes, 3);  // the window and the two texts
    EXPECT_EQ(readout->unwalked, 1);
    EXPECT_EQ(text::graphemeCount(readout->text), 3000u);
    EXPECT_TRUE(text::isValidUtf8(readout->text));
    EXPECT_TRUE(readout->text.ends_with("e\u0301"));
    EXPECT_EQ(readout->text.find("never"), std::string::npos);
}

TEST_F(AccessibilityRead, StopsWalkingAfterAQuarterSecond) {
    ax->setOnCopy([this](std::string_view name) {
        if (name == "AXRole") loop.virtualClock().advance(0.011);
    });
    auto window = Ax::element("AXWindow");
    for (int i = 0; i < 100; ++i) window->add(staticText("Item " + std::to_string(i)));
    const auto readout = readWindow(window);
    ASSERT_TRUE(readout);
    // 22 elements take 0.242 s, so a 23rd is read; after it 0.253 s have passed and the walk ends.
    EXPECT_EQ(readout->nodes, 23);
    EXPECT_EQ(readout->unwalked, 78);
    EXPECT_NEAR(readout->milliseconds, 253, 1e-6);
}

TEST_F(AccessibilityRead, HostComesFromTheDocumentElseTheFirstPage) {
    const auto page = [](AXValue url) {
        auto area = with(Ax::element("AXWebArea"), {staticText("Body text")});
        area->set("AXURL", std::move(url));
        return area;
    };
    struct Case {
        const char* name;
        std::string document;
        std::vector<Ax::NodePtr> children;
        std::string host;
    };
    const std::vector<Case> cases = {
        {"page address",
         "",
         {page(AXURL{"https://News.Example.com:8080/a?b#c"})},
         "news.example.com"},
        {"page address as text",
         "",
         {page(std::string("http://user@www.Shop.example/cart"))},
         "www.shop.example"},
        {"first page only",
         "",
         {page(AXURL{"https://first.example"}), page(AXURL{"https://second.example"})},
         "first.example"},
        {"document over page",
         "https://Docs.example/x",
         {page(AXURL{"https://other.example"})},
         "docs.example"},
        {"file document has no host",
         "file:///Users/me/notes.txt",
         {page(AXURL{"https://other.example"})},
         ""},
        {"no address", "", {staticText("Plain")}, ""},
        {"address without scheme", "", {page(std::string("news.example/a"))}, ""},
        {"page address of another type", "", {page(3.0)}, ""},
        {"the browser's own page", "", {page(AXURL{"about:newtab"})}, ""},
    };
    for (const auto& c : cases) {
        loop.advance(12);
        auto window = with(Ax::element("AXWindow"), c.children);
        if (!c.document.empty()) window->set("AXDocument", c.document);
        const auto readout = readWindow(window);
        ASSERT_TRUE(readout) << c.name;
        EXPECT_EQ(readout->host, c.host) << c.name;
    }
    // An address that names no host still says the page is there (an empty tab's, the new-tab
    // page's); none where no document or page gave one.
    loop.advance(12);
    EXPECT_TRUE(readWindow(with(Ax::element("AXWindow"), {page(AXURL{"about:blank"})}))->addressed);
    loop.advance(12);
    EXPECT_FALSE(readWindow(with(Ax::element("AXWindow"), {staticText("Plain")}))->addressed);
}

TEST_F(AccessibilityRead, PageFrameAndChromeInsets) {
    const Rect windowFrame{0, 25, 1200, 800};
    auto toolbar = Ax::element("AXToolbar");
    toolbar->setFrame(Rect{0, 25, 1200, 80});
    auto framelessPage = with(Ax::element("AXWebArea"), {staticText("First page")});
    auto framedPage = with(Ax::element("AXWebArea"), {staticText("Second page")});
    framedPage->setFrame(Rect{0, 105, 1200, 720});

    auto browser = with(Ax::element("AXWindow"), {toolbar, framelessPage, framedPage});
    browser->setFrame(windowFrame);
    auto withPage = readWindow(browser);
    ASSERT_TRUE(withPage);
    EXPECT_TRUE(withPage->webContent);
    EXPECT_EQ(withPage->webFrame, (Rect{0, 105, 1200, 720}));
    // Around the page: where the chrome is, for a capture of the window whose tree is empty.
    EXPECT_EQ(withPage->chromeInsets,
              (Detector::BrowserChromeInsets{80, 0, 0, 0, Size{1200, 800}}));
    EXPECT_EQ(withPage->text, "First page Second page");

    loop.advance(12);
    auto editor = with(Ax::element("AXWindow"), {toolbar, staticText("Document text")});
    editor->setFrame(windowFrame);
    const auto noPage = readWindow(editor);
    ASSERT_TRUE(noPage);
    EXPECT_FALSE(noPage->webContent);
    EXPECT_EQ(noPage->webFrame, std::nullopt);
    EXPECT_EQ(noPage->chromeInsets, (Detector::BrowserChromeInsets{80, 0, 0, 0, Size{1200, 800}}));

    loop.advance(12);
    const auto unknownFrame = readWindow(with(Ax::element("AXWindow"), {toolbar}));
    EXPECT_EQ(unknownFrame->chromeInsets, std::nullopt);
}

}  // namespace
}  // namespace lumivex
