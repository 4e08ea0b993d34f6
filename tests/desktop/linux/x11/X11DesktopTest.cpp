#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "VirtualDisplay.h"
#include "lumivex/desktop/linux/TesseractRecognizer.h"
#include "lumivex/desktop/linux/X11ScreenCapture.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/platform/loop/RealMainLoop.h"
#include "support/ProcessFakes.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

namespace fs = std::filesystem;
using testing::VirtualDisplay;

// The main loop on a thread of its own, for the workspace's signals.
class LoopThread {
  public:
    ~LoopThread() { stop(); }
    // Returns once the loop runs (a quit before that would be forgotten by run()).
    void start() {
        std::promise<void> running;
        loop.post([&running] { running.set_value(); });
        thread_ = std::thread([this] { loop.run(); });
        running.get_future().wait();
    }
    void stop() {
        if (!thread_.joinable()) return;
        loop.quit();
        thread_.join();
    }
    RealMainLoop loop;

  private:
    std::thread thread_;
};

template <class T>
class Recorded {
  public:
    void add(T value) {
        std::lock_guard lock(mutex_);
        values_.push_back(std::move(value));
    }
    std::vector<T> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<T> values_;
};

class X11Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_EQ(display_->failure(), "");
        fs::create_directories(data_ / "applications");
        std::ofstream(data_ / "applications/org.example.Alpha.desktop")
            << "[Desktop Entry]\nType=Application\nName=Alpha Arcade\nExec=alpha\n"
               "StartupWMClass=Alpha\nCategories=Game;ArcadeGame;\n";
        std::ofstream(data_ / "applications/Beta.desktop")
            << "[Desktop Entry]\nType=Application\nName=Beta Notes\nExec=beta\n";
    }
    void TearDown() override {
        workspace_.reset();
        loop_.stop();
        display_.reset();
    }

    X11Workspace& workspace() {
        if (!workspace_) {
            std::string failure;
            workspace_ = X11Workspace::open(loop_.loop, launcher_,
                                            {display_->name(), {data_.string()}}, &failure);
            EXPECT_TRUE(workspace_) << failure;
            activated_ = workspace_->applicationActivated.subscribe(
                [this](std::int32_t pid) { activations_.add(pid); });
            terminated_ = workspace_->applicationTerminated.subscribe(
                [this](const std::optional<std::string>& id) { terminations_.add(id); });
            lost_ = workspace_->connectionLost.subscribe(
                [this](const std::string& text) { losses_.add(text); });
            loop_.start();
        }
        return *workspace_;
    }

    std::shared_ptr<X11ScreenCapture> capture() {
        std::string failure;
        auto c = X11ScreenCapture::open(queue_, display_->name(), &failure);
        EXPECT_TRUE(c) << failure;
        return c;
    }

    std::optional<Image> captureNow(ScreenCapture& capture, std::uint32_t window, int width,
                                    int height) {
        std::promise<std::optional<Image>> done;
        auto future = done.get_future();
        capture.captureWindow({window, std::nullopt, true, {}}, {width, height, std::nullopt},
                              [&done](std::optional<Image> image) { done.set_value(image); });
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return {};
        return future.get();
    }

    std::optional<std::int32_t> frontPID() {
        auto front = workspace().frontmostApplication();
        return front ? std::optional(front->pid) : std::nullopt;
    }

    std::unique_ptr<VirtualDisplay> display_;
    testing::TempFolder temp_{"lumivex-x11"};
    fs::path data_ = temp_.path;
    LoopThread loop_;
    FakeProcessLauncher launcher_;
    std::shared_ptr<WorkQueue> queue_ = std::make_shared<ThreadWorkQueue>("test.capture");
    std::unique_ptr<X11Workspace> workspace_;
    Subscription activated_, terminated_, lost_;
    Recorded<std::int32_t> activations_;
    Recorded<std::optional<std::string>> terminations_;
    Recorded<std::string> losses_;
};

TEST_F(X11Desktop, WindowsBecomeFrontmostInTurnWithTheirProcessClassAndTitle) {
    auto alpha = display_->showWindow("Alpha", "Alpha – first", "alpha");
    ASSERT_NE(alpha.id, 0u);
    workspace();
    auto beta = display_->showWindow("Beta", "Beta second", "beta");
    ASSERT_NE(beta.id, 0u);

    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return frontPID() == beta.pid; }));
    auto front = workspace().frontmostApplication();
    EXPECT_EQ(front->bundleIdentifier, "Beta");  // the desktop file id equal to the class
    EXPECT_EQ(front->localizedName, "Beta Notes");
    const auto active = workspace().activeWindow();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->window, beta.id);
    EXPECT_EQ(active->pid, beta.pid);
    EXPECT_EQ(active->className, "Beta");
    EXPECT_EQ(active->title, "Beta second");

    display_->activate(alpha.id);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return frontPID() == alpha.pid; }));
    front = workspace().frontmostApplication();
    EXPECT_EQ(front->bundleIdentifier, "org.example.Alpha");  // by StartupWMClass
    EXPECT_EQ(front->localizedName, "Alpha Arcade");
    EXPECT_EQ(workspace().activeWindow()->title, "Alpha – first");  // UTF-8 title
    ASSERT_TRUE(front->bundleLocation);
    EXPECT_EQ(workspace().applicationLocation("org.example.Alpha"), front->bundleLocation);
    EXPECT_EQ(workspace().bundleInfoValue(*front->bundleLocation, "LSApplicationCategoryType"),
              Json("public.app-category.arcade-games"));

    // Both are running, each once; the signals told each activation, in order.
    const auto apps = workspace().runningApplications();
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(std::count_if(apps.begin(), apps.end(), [&](auto& a) { return a.pid == alpha.pid; }),
              1);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
        const auto seen = activations_.values();
        return seen.size() >= 2 && seen.back() == alpha.pid;
    }));
    const auto seen = activations_.values();
    EXPECT_EQ(seen[seen.size() - 2], beta.pid);

    // The last window of a process going away ends the application.
    display_->endWindow(beta);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return !terminations_.values().empty(); }));
    EXPECT_EQ(terminations_.values().front(), std::optional<std::string>("Beta"));
    EXPECT_EQ(workspace().runningApplications().size(), 1u);
}

TEST_F(X11Desktop, HideIconifiesEveryWindowOfTheProcess) {
    auto alpha = display_->showWindow("Alpha", "Alpha", "alpha");
    auto beta = display_->showWindow("Beta", "Beta", "beta");
    ASSERT_TRUE(alpha.id && beta.id);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return frontPID() == beta.pid; }));
    auto shot = capture();

    EXPECT_TRUE(workspace().hide(beta.pid));
    const auto betaHidden = [&] {
        for (const auto& app : workspace().runningApplications()) {
            if (app.pid == beta.pid) return app.hidden;
        }
        return false;
    };
    ASSERT_TRUE(VirtualDisplay::waitUntil(betaHidden));
    // One application read alone is the one the list gives, hidden or not.
    for (const auto pid : {alpha.pid, beta.pid, 999999}) {
        std::optional<RunningApplication> listed, read;
        for (const auto& app : workspace().runningApplications()) {
            if (app.pid == pid) listed = app;
        }
        EXPECT_EQ(workspace().readRunningApplication(pid, [&](const auto& app) { read = app; }),
                  listed.has_value());
        EXPECT_EQ(read, listed) << pid;
    }
    // Off screen: out of the on-screen window list, and no picture of it. The window manager
    // marks the window hidden and unmaps it in its own order: the list is waited for.
    const auto listed = [&] {
        const auto list = shot->windowList(true, true);
        if (!list) return true;
        for (const auto& e : *list) {
            if (e.number == std::optional<std::int64_t>(beta.id)) return true;
        }
        return false;
    };
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] { return !listed(); }));
    ASSERT_TRUE(shot->windowList(true, true));
    EXPECT_FALSE(captureNow(*shot, beta.id, 100, 100));
    // The brief 0 after iconifying does not leave the hidden window in front.
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return frontPID() != beta.pid; }));

    EXPECT_FALSE(workspace().hide(999999));
    EXPECT_FALSE(workspace().hide(0));
}

// A window is hidden alone only while it still shows the page it was asked for: a window
// retitled since (the person turned to another tab) is left on the screen.
TEST_F(X11Desktop, AWindowIsHiddenAloneOnlyWhileItShowsTheExpectedPage) {
    auto page = display_->showWindow("Alpha", "Guarded page", "guarded");
    ASSERT_NE(page.id, 0u);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return frontPID() == page.pid; }));
    const auto shown = workspace().frontTab(page.pid);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->window, page.id);

    display_->setTitle(page.id, "Another tab");
    std::optional<Workspace::FrontTab> now;
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
        now = workspace().frontTab(page.pid);
        return now && now->title != shown->title;
    }));
    EXPECT_EQ(workspace().hideWindow(page.pid, *shown), Workspace::WindowHide::changed);
    EXPECT_EQ(workspace().hideWindow(page.pid + 1, *now), Workspace::WindowHide::changed);
    EXPECT_EQ(workspace().windowHidden(page.pid, page.id), false);

    // The page it shows now is hidden.
    EXPECT_EQ(workspace().hideWindow(page.pid, *now), Workspace::WindowHide::asked);
    EXPECT_TRUE(VirtualDisplay::waitUntil(
        [&] { return workspace().windowHidden(page.pid, page.id) == true; }));
}

TEST_F(X11Desktop, AnActiveWindowOfZeroCountsAsTheLastOneOnlyBriefly) {
    auto alpha = display_->showWindow("Alpha", "Alpha", "alpha");
    ASSERT_NE(alpha.id, 0u);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return frontPID() == alpha.pid; }));
    // What a Wayland compositor shows while one of its own windows has the focus.
    display_->setActiveWindowProperty(0);
    const auto zeroSince = std::chrono::steady_clock::now();
    const auto front = frontPID();
    if (std::chrono::steady_clock::now() - zeroSince < X11Workspace::kActiveGap / 2) {
        EXPECT_EQ(front, alpha.pid);
    }
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return !frontPID().has_value(); }));
    EXPECT_FALSE(workspace().activeWindow());
}

TEST_F(X11Desktop, TheWindowListRunsFrontToBackWithOwnersAndScreenBounds) {
    auto alpha = display_->showWindow("Alpha", "Alpha", "alpha");
    auto beta = display_->showWindow("Beta", "Beta", "beta");
    ASSERT_TRUE(alpha.id && beta.id);
    auto shot = capture();
    display_->raise(alpha.id);
    const auto order = [&] {
        std::vector<std::int64_t> ids;
        for (const auto& e : shot->windowList(true, true).value_or(std::vector<WindowListEntry>{}))
            ids.push_back(e.number.value_or(0));
        return ids;
    };
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
        return order() == std::vector<std::int64_t>{alpha.id, beta.id};
    }));
    const auto list = *shot->windowList(true, true);
    EXPECT_EQ(list[0].ownerPID, alpha.pid);
    EXPECT_EQ(list[0].layer, 0);
    EXPECT_EQ(list[0].onScreen, true);
    ASSERT_TRUE(list[0].bounds);
    EXPECT_EQ(list[0].bounds->width(), 720);
    EXPECT_EQ(list[0].bounds->height(), 320);
    EXPECT_GE(list[0].bounds->minY(), 0);

    std::promise<std::optional<ShareableContent>> offered;
    shot->shareableContent(false, true, [&](auto content) { offered.set_value(content); });
    const auto content = offered.get_future().get();
    ASSERT_TRUE(content);
    ASSERT_EQ(content->windows.size(), 2u);
    EXPECT_EQ(content->windows[0].windowID, alpha.id);
    EXPECT_EQ(content->windows[0].ownerPID, alpha.pid);
    EXPECT_EQ(content->windows[0].frame, *list[0].bounds);
    EXPECT_TRUE(shot->preflight());
}

// A browser that quits and starts again while nothing reads the list gets its windows under the
// ids its last run had (X gives a departed client's ids to the next one): the list names the new
// process, for the capture's list and the workspace's applications alike.
TEST_F(X11Desktop, ARestartedProgramIsOwnedByItsNewProcess) {
    auto shot = capture();
    auto first = display_->showWindow("Alpha", "Alpha", "first run");
    ASSERT_TRUE(first.id);
    const auto ownerOf = [&](std::uint32_t id) -> std::optional<std::int64_t> {
        for (const auto& e : shot->windowList(true, true).value_or(std::vector<WindowListEntry>{}))
            if (e.number == static_cast<std::int64_t>(id)) return e.ownerPID;
        return std::nullopt;
    };
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return ownerOf(first.id) == first.pid; }));
    // Listed first, focused by the window manager a moment later.
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] {
        return workspace().frontmostApplication().value_or(RunningApplication{}).pid == first.pid;
    }));

    const std::uint32_t oldID = first.id;
    const pid_t oldPID = first.pid;
    display_->endWindow(first);
    auto second = display_->showWindow("Alpha", "Alpha", "second run");
    ASSERT_TRUE(second.id);
    ASSERT_NE(second.pid, oldPID);
    if (second.id != oldID) {
        std::printf("note: the server gave the new window another id (%u, was %u)\n", second.id,
                    oldID);
    }
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] { return ownerOf(second.id) == second.pid; }));
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] {
        return workspace().frontmostApplication().value_or(RunningApplication{}).pid == second.pid;
    }));
}

TEST_F(X11Desktop, ACapturedWindowIsReadByTesseract) {
    auto window = display_->showWindow("Alpha", "Reading", "Quiet rivers carry paper boats");
    ASSERT_NE(window.id, 0u);
    display_->raise(window.id);
    auto shot = capture();
    TesseractRecognizer recognizer;
    ASSERT_EQ(recognizer.start(), std::nullopt);

    std::string text;
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
        const auto image = captureNow(*shot, window.id, 720, 320);
        if (!image) return false;
        EXPECT_EQ(image->width, 720);
        EXPECT_EQ(image->height, 320);
        text = recognizer.start() ? "" : [&] {
            std::string all;
            for (const auto& line : recognizer.recognize(*image)) all += line + "\n";
            return all;
        }();
        return text.find("rivers carry paper") != std::string::npos;
    })) << text;

    // Half the size asked: still a picture of that size.
    const auto small = captureNow(*shot, window.id, 360, 160);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 360);
    EXPECT_EQ(small->height, 160);
    // A part of the window reaching past its edge is cut to the window, and comes at the scale
    // asked, not stretched to the size asked for the whole part.
    const auto cut = [&](CaptureConfiguration configuration) {
        std::promise<std::optional<Image>> part;
        shot->captureWindow({window.id, std::nullopt, true, {}}, configuration,
                            [&](auto image) { part.set_value(image); });
        return part.get_future().get();
    };
    const auto cropped = cut({100, 50, Rect{700, 300, 100, 50}});
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->width, 20);
    EXPECT_EQ(cropped->height, 20);
    const auto halved = cut({50, 25, Rect{700, 300, 100, 50}});
    ASSERT_TRUE(halved);
    EXPECT_EQ(halved->width, 10);
    EXPECT_EQ(halved->height, 10);
}

std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// The engine starts on one work queue and reads on another: reading stays on the reading thread
// (no pool of helper threads left spinning), on a thread other than the one that started it too.
TEST_F(X11Desktop, RecognitionRunsOnTheCallingThreadAlone) {
    auto window = display_->showWindow("Alpha", "Reading", "Quiet rivers carry paper boats");
    ASSERT_NE(window.id, 0u);
    display_->raise(window.id);
    auto shot = capture();
    std::optional<Image> image;
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
        image = captureNow(*shot, window.id, 720, 320);
        return image.has_value();
    }));
    TesseractRecognizer recognizer;
    std::thread([&] { EXPECT_EQ(recognizer.start(), std::nullopt); }).join();

    // Counted while the reading thread lives: helpers would stay as long as it does.
    std::size_t before = 0;
    std::size_t after = 0;
    std::string text;
    std::thread([&] {
        before = threadsOfThisProcess();
        for (const auto& line : recognizer.recognize(*image)) text += line + "\n";
        after = threadsOfThisProcess();
    }).join();
    EXPECT_NE(text.find("rivers carry paper"), std::string::npos) << text;
    EXPECT_EQ(after, before);
}

TEST_F(X11Desktop, AVanishedWindowGivesNothingAndNoCrash) {
    auto window = display_->showWindow("Alpha", "Gone soon", "gone");
    ASSERT_NE(window.id, 0u);
    auto shot = capture();
    const std::uint32_t id = window.id;
    display_->endWindow(window);
    EXPECT_FALSE(captureNow(*shot, id, 100, 100));
    EXPECT_FALSE(captureNow(*shot, 0x7fffff, 100, 100));  // never a window
    EXPECT_FALSE(captureNow(*shot, 0, 100, 100));
    EXPECT_FALSE(captureNow(*shot, id, 0, 100));
    EXPECT_TRUE(shot->windowList(false, false));
    EXPECT_TRUE(shot->preflight());  // the connection survived the errors
    EXPECT_FALSE(workspace().hide(window.pid));
}

TEST_F(X11Desktop, TheDisplayGoingAwayIsReportedAndEverythingAnswersNothing) {
    auto window = display_->showWindow("Alpha", "Alpha", "alpha");
    ASSERT_NE(window.id, 0u);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return frontPID().has_value(); }));
    auto shot = capture();
    display_->killServer();

    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return !losses_.values().empty(); }));
    EXPECT_NE(losses_.values().front().find("X display went away"), std::string::npos);
    EXPECT_FALSE(workspace().connected());
    // Queries on the other connections fail on their first request, and stay quiet after.
    EXPECT_FALSE(workspace().frontmostApplication());
    EXPECT_TRUE(workspace().runningApplications().empty());
    EXPECT_FALSE(workspace().hide(window.pid));
    EXPECT_FALSE(shot->windowList(true, true));
    EXPECT_FALSE(shot->preflight());
    EXPECT_FALSE(captureNow(*shot, window.id, 100, 100));
    EXPECT_EQ(losses_.values().size(), 1u);
}

TEST(X11Failures, NoDisplayIsAClearFailure) {
    RealMainLoop loop;
    FakeProcessLauncher launcher;
    std::string failure;
    EXPECT_FALSE(X11Workspace::open(loop, launcher, {":65000", {}}, &failure));
    EXPECT_NE(failure.find("\":65000\" cannot be opened"), std::string::npos) << failure;
    failure.clear();
    EXPECT_FALSE(
        X11ScreenCapture::open(std::make_shared<ThreadWorkQueue>("t"), ":65000", &failure));
    EXPECT_FALSE(failure.empty());
}

TEST(X11Failures, MissingTesseractDataIsReportedAndRecognisesNothing) {
    const testing::TempFolder empty("lumivex-tessdata");
    TesseractRecognizer recognizer({empty.path, {}});
    const auto failure = recognizer.start();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("\"eng\" is missing"), std::string::npos) << *failure;
    EXPECT_NE(failure->find("tesseract-ocr-eng"), std::string::npos);
    EXPECT_TRUE(recognizer.recognize(Image::filled(64, 64, 255)).empty());
    EXPECT_EQ(recognizer.failure(), failure);

    // A language asked for that is not installed is named too.
    TesseractRecognizer klingon({TesseractRecognizer::systemDataFolder(), {"eng", "tlh"}});
    EXPECT_NE(klingon.start().value_or("").find("\"tlh\""), std::string::npos);
}

// Tesseract is not started by making the recognizer or by checking its data: only a picture to
// read starts it, once, and the listener hears how that went.
TEST(X11Failures, TesseractStartsWhenTheFirstPictureIsRead) {
    if (TesseractRecognizer::systemDataFolder().empty()) GTEST_SKIP() << "no Tesseract data";
    std::vector<std::optional<std::string>> starts;
    TesseractRecognizer recognizer({TesseractRecognizer::systemDataFolder(), {"eng"}},
                                   [&](const auto& failure) { starts.push_back(failure); });
    EXPECT_EQ(recognizer.checkData(), std::nullopt);
    EXPECT_FALSE(recognizer.started());
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(recognizer.recognize(Image::filled(64, 64, 255)).empty());
    EXPECT_TRUE(recognizer.started());
    EXPECT_EQ(recognizer.languages(), "eng");
    recognizer.recognize(Image::filled(64, 64, 255));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], std::nullopt);

    // Missing data is found without a start, in the words the start would use.
    const testing::TempFolder empty("lumivex-tessdata-check");
    TesseractRecognizer none({empty.path, {}});
    const auto missing = none.checkData();
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("\"eng\" is missing"), std::string::npos) << *missing;
    EXPECT_FALSE(none.started());
    EXPECT_EQ(none.start(), missing);
}

TEST(X11Failures, OpeningGoesThroughTheLauncherWithTheAddressAsOneArgument) {
    RealMainLoop loop;
    FakeProcessLauncher launcher;
    VirtualDisplay display;
    ASSERT_EQ(display.failure(), "");
    std::string failure;
    auto workspace = X11Workspace::open(loop, launcher, {display.name(), {}}, &failure);
    ASSERT_TRUE(workspace) << failure;
    EXPECT_FALSE(workspace->openAddress("--help"));
    EXPECT_FALSE(workspace->openAddress("https://a b"));
    EXPECT_TRUE(launcher.requests().empty());
    ASSERT_TRUE(workspace->openAddress("https://example.org/?q=$(id)&r=`id`;id"));
    ASSERT_EQ(launcher.requests().size(), 1u);
    EXPECT_TRUE(launcher.requests()[0].executable.ends_with("/xdg-open"));
    EXPECT_EQ(launcher.requests()[0].arguments,
              std::vector<std::string>{"https://example.org/?q=$(id)&r=`id`;id"});

    // An application starts from its entry's Exec line, field codes dropped.
    const testing::TempFolder folder("lumivex-open");
    const std::string entry = folder.file(
        "t.desktop", "[Desktop Entry]\nType=Application\nName=T\nExec=/bin/true --x %U\n");
    std::vector<bool> started;
    workspace->openApplication(entry, false, [&](bool s) { started.push_back(s); });
    workspace->openApplication("/no/such/entry.desktop", false,
                               [&](bool s) { started.push_back(s); });
    loop.post([&] { loop.quit(); });
    loop.run();
    EXPECT_EQ(started, (std::vector<bool>{true, false}));
    ASSERT_EQ(launcher.requests().size(), 2u);
    EXPECT_EQ(launcher.requests()[1].executable, "/bin/true");
    EXPECT_EQ(launcher.requests()[1].arguments, std::vector<std::string>{"--x"});
}

}  // namespace
}  // namespace lumivex
