#include <gtest/gtest.h>

#include <thread>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/observation/FocusedWindowRead.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

using Detector::BrowserChromeInsets;
using Detector::BrowserWindowHint;
using Detector::CoarseVerdict;
using Detector::SemanticObservation;

constexpr std::int32_t kReader = 40;
constexpr std::int32_t kOther = 41;
const Rect kFrame{100, 50, 800, 600};

using Answers = std::vector<std::optional<std::string>>;
const Answers kNone{std::nullopt};

class FocusedWindowRead : public ::testing::Test {
  protected:
    FocusedWindowRead() {
        services = Detector::Services::make(loop, queues, desktop.workspace, desktop.capture,
                                            desktop.recognizer);
        services.observationLogSink = [this](const std::string& line) { log.push_back(line); };
        desktop.addApplication(kReader, "com.example.Reader", "Reader");
        desktop.addApplication(kOther, "com.example.Other", "Other");
        desktop.bringToFront(kReader);
        desktop.addWindow(kReader, 2, kFrame, page, {"Hello", "world"});
        desktop.addWindow(kOther, 3, Rect{0, 0, 1400, 900}, Image::filled(24, 24, 200), {"Behind"});
    }

    // Runs one capture read to its end; every answer `done` was given.
    Answers ocr(std::optional<BrowserWindowHint> hint = std::nullopt) {
        auto answers = std::make_shared<Answers>();
        Detector::ocrFocusedWindow(
            services, std::move(hint),
            [answers](std::optional<std::string> t) { answers->push_back(std::move(t)); });
        EXPECT_TRUE(answers->empty());  // never inside the call
        loop.runUntilIdle();
        return *answers;
    }

    std::optional<Rect> lastSourceRect() {
        const auto captures = desktop.capture->captures();
        return captures.empty() ? std::nullopt : captures.back().second.sourceRect;
    }

    ManualLoop loop;
    LoopWorkQueues queues{loop};
    SimulatedDesktop desktop{loop};
    Detector::Services services;
    std::vector<std::string> log;
    Image page = Image::filled(24, 24, 90);
};

TEST_F(FocusedWindowRead, CapturesTheFocusedWindowAtItsSizeAndJoinsTheLines) {
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    const auto captures = desktop.capture->captures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].first.windowID, 2u);
    EXPECT_EQ(captures[0].second, (CaptureConfiguration{800, 600, std::nullopt}));
}

TEST_F(FocusedWindowRead, WithoutPermissionNothingIsAskedOrCaptured) {
    desktop.capture->setPermitted(false);
    EXPECT_EQ(ocr(), kNone);
    EXPECT_EQ(desktop.capture->contentRequests(), 0u);
    EXPECT_EQ(desktop.capture->requests(), 0u);
}

TEST_F(FocusedWindowRead, EveryFailureEndsWithNone) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"front application changes before the enumeration",
         [&] { desktop.capture->setBeforeContentAnswer([&] { desktop.bringToFront(kOther); }); }},
        {"front application changes before the picture",
         [&] { desktop.capture->setBeforeCaptureAnswer([&] { desktop.bringToFront(kOther); }); }},
        {"another window comes to the front before the picture",
         [&] {
             desktop.capture->setBeforeCaptureAnswer([&] {
                 desktop.capture->setWindowList(std::vector<WindowListEntry>{
                     {9, kReader, 0, true, std::nullopt}, {2, kReader, 0, true, std::nullopt}});
             });
         }},
        {"no front application", [&] { desktop.workspace->setFrontmost(std::nullopt); }},
        {"no content", [&] { desktop.capture->setContentFails(true); }},
        {"no window list", [&] { desktop.capture->setWindowList(std::nullopt); }},
        {"no picture", [&] { desktop.capture->setImage(2, std::nullopt); }},
        {"window too small",
         [&] {
             desktop.capture->setOffered(
                 {ShareableWindow{2, kReader, true, Rect{100, 50, 200, 600}}});
         }},
    };
    const auto reset = [&] {
        desktop.capture->clearWindows();
        desktop.addWindow(kReader, 2, kFrame, page, {"Hello", "world"});
        desktop.capture->setContentFails(false);
        desktop.capture->setBeforeContentAnswer({});
        desktop.capture->setBeforeCaptureAnswer({});
        desktop.bringToFront(kReader);
        services.windowMemo = std::make_shared<FocusedWindowMemo>(loop.clock());
    };
    for (const auto& c : cases) {
        reset();
        c.arrange();
        EXPECT_EQ(ocr(), kNone) << c.name;
    }
    reset();  // the control: the same desktop unharmed reads fine
    EXPECT_EQ(ocr(), Answers{"Hello world"});
}

TEST_F(FocusedWindowRead, AFrontWindowOffScreenIsNotReplacedByALaterOne) {
    desktop.capture->clearWindows();
    desktop.capture->setWindowList(std::vector<WindowListEntry>{
        {2, kReader, 0, false, std::nullopt}, {4, kReader, 0, true, std::nullopt}});
    desktop.capture->setOffered({ShareableWindow{4, kReader, true, kFrame}});
    desktop.capture->setImage(4, page);
    EXPECT_EQ(ocr(), kNone);
    EXPECT_TRUE(desktop.capture->captures().empty());
}

TEST_F(FocusedWindowRead, BrowserHintsCropToThePageOrInsideTheChrome) {
    // The page frame, in screen coordinates, becomes a crop in the window's own.
    ASSERT_EQ(ocr(BrowserWindowHint{Rect{100, 140, 800, 510}, std::nullopt}).size(), 1u);
    EXPECT_EQ(lastSourceRect(), (Rect{0, 90, 800, 510}));
    EXPECT_EQ(desktop.capture->captures().back().second.outputHeight, 510);

    // Insets reported once are remembered for the process and used when a later hint lacks them.
    const BrowserChromeInsets insets{88, 0, 0, 0, Size{800, 600}};
    ASSERT_EQ(ocr(BrowserWindowHint{std::nullopt, insets}).size(), 1u);
    EXPECT_EQ(lastSourceRect(), (Rect{0, 88, 800, 512}));
    ASSERT_EQ(ocr(BrowserWindowHint{}).size(), 1u);
    EXPECT_EQ(lastSourceRect(), (Rect{0, 88, 800, 512}));
    EXPECT_EQ(services.chromeMemo->recall(kReader, Size{800, 600}), insets);

    // Without any hint the whole window is captured.
    ASSERT_EQ(ocr().size(), 1u);
    EXPECT_EQ(lastSourceRect(), std::nullopt);

    // Once the window has changed size the remembered insets no longer fit.
    desktop.capture->setOffered({ShareableWindow{2, kReader, true, Rect{100, 50, 803, 600}}});
    ASSERT_EQ(ocr(BrowserWindowHint{}).size(), 1u);
    EXPECT_EQ(lastSourceRect(), std::nullopt);
}

TEST_F(FocusedWindowRead, AnUnchangedWindowIsNotRecognisedAgainForThirtySeconds) {
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    loop.advance(29);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.recognizer->recognitions(), 1u);
    EXPECT_EQ(desktop.capture->captures().size(), 2u);  // the picture is always taken
    loop.advance(1);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.recognizer->recognitions(), 2u);
}

// A picture with no text in it was read all the same (an empty text, not a failure), and is
// recognised again next time: the page may not have drawn yet.
TEST_F(FocusedWindowRead, AnEmptyRecognitionIsRecognisedAgainNextTime) {
    desktop.recognizer->setLines(page, {});
    EXPECT_EQ(ocr(), Answers{std::string()});
    desktop.recognizer->setLines(page, {"Now", "readable"});
    EXPECT_EQ(ocr(), Answers{"Now readable"});
    EXPECT_EQ(desktop.recognizer->recognitions(), 2u);
}

// Where the desktop tells what was drawn into a window, a window nothing was drawn into since its
// reading is neither taken nor recognised again, however long it stays so; one drawn into, or
// taken another way (another crop), is taken again.
TEST_F(FocusedWindowRead, AWindowNothingWasDrawnIntoIsNotTakenAgain) {
    desktop.capture->setDrawingMark(2, 7);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    loop.advance(600);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.capture->captures().size(), 1u);
    EXPECT_EQ(desktop.recognizer->recognitions(), 1u);

    // Drawn into: taken and read again.
    desktop.capture->setDrawingMark(2, 8);
    const Image drawn = Image::filled(24, 24, 60);
    desktop.capture->setImage(2, drawn);
    desktop.recognizer->setLines(drawn, {"Hello", "again"});
    EXPECT_EQ(ocr(), Answers{"Hello again"});
    EXPECT_EQ(desktop.capture->captures().size(), 2u);
    EXPECT_EQ(ocr(), Answers{"Hello again"});
    EXPECT_EQ(desktop.capture->captures().size(), 2u);

    // Another crop of the same window is another picture.
    ASSERT_EQ(ocr(BrowserWindowHint{Rect{100, 140, 800, 510}, std::nullopt}).size(), 1u);
    EXPECT_EQ(desktop.capture->captures().size(), 3u);

    // A reading that found no text (an empty page) stands as well while nothing is drawn.
    loop.advance(30);
    desktop.capture->setDrawingMark(2, 9);
    const Image blank = Image::filled(24, 24, 250);
    desktop.capture->setImage(2, blank);
    desktop.recognizer->setLines(blank, {});
    const auto recognised = desktop.recognizer->recognitions();
    EXPECT_EQ(ocr(), Answers{std::string()});
    EXPECT_EQ(ocr(), Answers{std::string()});
    EXPECT_EQ(desktop.recognizer->recognitions(), recognised + 1);
    // Another window under the same mark is not this one.
    desktop.capture->clearWindows();
    desktop.addWindow(kReader, 5, kFrame, page, {"Other", "window"});
    desktop.recognizer->setLines(page, {"Other", "window"});
    desktop.capture->setDrawingMark(5, 9);
    EXPECT_EQ(ocr(), Answers{"Other window"});
}

// A picture only nearly the same reuses the text without keeping its mark: once the memo's time is
// up, the window is read afresh.
TEST_F(FocusedWindowRead, ANearlySamePictureIsTakenAgainUntilItIsReadAfresh) {
    desktop.capture->setDrawingMark(2, 1);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    Image nearly = page;
    nearly.rgba[0] = static_cast<std::uint8_t>(nearly.rgba[0] + 40);  // one pixel of 576
    desktop.capture->setImage(2, nearly);
    desktop.recognizer->setLines(nearly, {"Hello", "world"});
    desktop.capture->setDrawingMark(2, 2);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.capture->captures().size(), 3u);
    EXPECT_EQ(desktop.recognizer->recognitions(), 1u);
    loop.advance(30);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.recognizer->recognitions(), 2u);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.capture->captures().size(), 4u);
}

// A window drawn into again with the very picture it showed (a repaint, a caret back where it
// was) is read as before and not taken again while nothing more is drawn, however long.
TEST_F(FocusedWindowRead, TheSamePictureUnderANewMarkIsNotTakenAgain) {
    desktop.capture->setDrawingMark(2, 1);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    desktop.capture->setDrawingMark(2, 2);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.capture->captures().size(), 2u);
    loop.advance(600);
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(ocr(), Answers{"Hello world"});
    EXPECT_EQ(desktop.capture->captures().size(), 2u);
    EXPECT_EQ(desktop.recognizer->recognitions(), 1u);

    // Drawn into with something else under the next mark: taken and read again.
    desktop.capture->setDrawingMark(2, 3);
    const Image other = Image::filled(24, 24, 30);
    desktop.capture->setImage(2, other);
    desktop.recognizer->setLines(other, {"Something", "else"});
    EXPECT_EQ(ocr(), Answers{"Something else"});
    EXPECT_EQ(desktop.capture->captures().size(), 3u);
}

// observeFocusedWindow over a scripted reader.
class ObserveFocusedWindow : public FocusedWindowRead {
  protected:
    std::vector<std::optional<SemanticObservation>> observe(std::optional<std::string> text) {
        std::vector<std::optional<SemanticObservation>> answers;
        Detector::observeFocusedWindow(
            services, 12,
            [this](const std::string& t, const std::string& host,
                   Detector::ClassifierCompletion done) {
                asked.emplace_back(t, host);
                done(verdict);
            },
            [text](Detector::TextCompletion done) { done(text); },
            [&answers](std::optional<SemanticObservation> o) { answers.push_back(std::move(o)); });
        EXPECT_TRUE(answers.empty());
        loop.runUntilIdle();
        return answers;
    }

    std::vector<std::pair<std::string, std::string>> asked;
    std::optional<NativeResult> verdict =
        NativeResult{"News & Media", 0.6, false, std::nullopt, std::nullopt};
};

TEST_F(ObserveFocusedWindow, TwentyCharactersAreBelowTheFloor) {
    const auto answers = observe("  " + std::string(20, 'a') + " \n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"ocr: 20 chars — below floor, no verdict"}));

    log.clear();
    EXPECT_EQ(observe("").size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"ocr: 0 chars — below floor, no verdict"}));
}

TEST_F(ObserveFocusedWindow, TwentyOneCharactersAreClassifiedWithoutAHost) {
    const auto answers = observe("\t" + std::string(21, 'b') + "  ");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(std::string(21, 'b'), std::string()));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (SemanticObservation{12, CoarseVerdict::semantic(*verdict)}));
    EXPECT_TRUE(log.empty());

    verdict.reset();
    const auto none = observe(std::string(30, 'c'));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], std::nullopt);
}

TEST_F(ObserveFocusedWindow, NoTextGivesNoneWithoutALogLine) {
    const auto answers = observe(std::nullopt);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_TRUE(log.empty());
}

TEST_F(ObserveFocusedWindow, ReaderAnsweringOnAnotherThreadStillAnswersOnTheLoopOnce) {
    Detector::TextCompletion held;
    std::vector<std::optional<SemanticObservation>> answers;
    Detector::observeFocusedWindow(
        services, 3,
        [](const std::string&, const std::string&, Detector::ClassifierCompletion done) {
            done({});
        },
        [&held](Detector::TextCompletion done) { held = std::move(done); },
        [&answers](std::optional<SemanticObservation> o) { answers.push_back(std::move(o)); });
    std::thread([&] {
        held(std::string(25, 'x'));
        held(std::string(25, 'y'));
    }).join();
    EXPECT_TRUE(answers.empty());
    loop.runUntilIdle();
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(ObserveFocusedWindow, EndToEndThroughACapture) {
    desktop.recognizer->setLines(page, {"An article about", "the local elections"});
    std::vector<std::optional<SemanticObservation>> answers;
    Detector::observeFocusedWindow(
        services, 5,
        [this](const std::string& t, const std::string& host, Detector::ClassifierCompletion done) {
            asked.emplace_back(t, host);
            done(verdict);
        },
        [this](Detector::TextCompletion done) {
            Detector::ocrFocusedWindow(services, std::nullopt, std::move(done));
        },
        [&answers](std::optional<SemanticObservation> o) { answers.push_back(std::move(o)); });
    loop.runUntilIdle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "An article about the local elections");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].has_value());
}

}  // namespace
}  // namespace lumivex
