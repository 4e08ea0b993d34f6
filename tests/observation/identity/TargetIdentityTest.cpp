#include <gtest/gtest.h>

#include <memory>

#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "support/RunningApps.h"

namespace lumivex {

using lumivex::testing::runningApp;
namespace {

ScreenInfo screen(std::string id, Rect frame, bool builtIn = false) {
    return ScreenInfo{std::move(id), frame, frame, builtIn, 1};
}

class TargetIdentityTest : public ::testing::Test {
  protected:
    TargetIdentityTest() {
        // A main screen and a second one to its right.
        displays.screenList = {screen("main", Rect(0, 0, 1440, 900), true),
                               screen("right", Rect(1440, 0, 1920, 1080))};
    }
    void addWindow(std::uint32_t id, std::int32_t pid, Rect frame, std::int64_t layer = 0) {
        capture.addWindow({id, pid, layer, true, frame, std::nullopt});
    }
    std::optional<TargetIdentity::WindowLocation> locate(const TargetIdentity& identity) const {
        return identity.locateWindow(workspace, capture, displays);
    }

    ManualLoop loop;
    SimulatedWorkspace workspace;
    SimulatedScreenCapture capture{std::make_shared<LoopWorkQueue>(loop, "capture")};
    SimulatedDisplays displays;
};

TEST_F(TargetIdentityTest, FrontmostTakesTheFrontApplicationWithoutAHost) {
    EXPECT_FALSE(TargetIdentity::frontmost(workspace));
    auto nameless = runningApp(42, std::nullopt, "");
    nameless.localizedName.reset();
    workspace.addApplication(nameless);
    workspace.setFrontmost(42);
    EXPECT_EQ(TargetIdentity::frontmost(workspace),
              (TargetIdentity{42, std::nullopt, "", std::nullopt}));
}

TEST_F(TargetIdentityTest, ResolvesByPidThenBundleThenName) {
    workspace.addApplication(runningApp(10, "firefox-esr", "Firefox ESR"));
    workspace.addApplication(runningApp(11, "com.example.editor", "Editor"));
    workspace.addApplication(
        runningApp(12, "com.example.daemon", "Daemon", ActivationPolicy::prohibited));
    workspace.addApplication(runningApp(13, "com.example.gone", "Gone"));
    workspace.setTerminated(13);

    struct Case {
        const char* what;
        TargetIdentity identity;
        TargetIdentity expected;
    };
    const Case cases[] = {
        {"live pid fills in what is missing",
         {10, std::nullopt, "", "example.com"},
         {10, "firefox-esr", "Firefox ESR", "example.com"}},
        {"stale pid resolves by bundle and takes the new pid",
         {99, "com.example.editor", "Old name", std::nullopt},
         {11, "com.example.editor", "Old name", std::nullopt}},
        {"a reused pid of another application is not a match",
         {10, "com.example.editor", "Editor", std::nullopt},
         {11, "com.example.editor", "Editor", std::nullopt}},
        {"by name when neither pid nor bundle matches",
         {77, std::nullopt, "Editor", std::nullopt},
         {11, "com.example.editor", "Editor", std::nullopt}},
        {"a namesake with another bundle identifier is not a match",
         {std::nullopt, "com.example.missing", "Editor", std::nullopt},
         {std::nullopt, "com.example.missing", "Editor", std::nullopt}},
        {"background-only and terminated applications are no candidates",
         {12, "com.example.gone", "Daemon", std::nullopt},
         {12, "com.example.gone", "Daemon", std::nullopt}},
        {"nothing to match by stays itself",
         {99, std::nullopt, "", std::nullopt},
         {99, std::nullopt, "", std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.identity.resolved(workspace), c.expected) << c.what;
        // Resolving into a held identity gives the same, and tells a change from none.
        std::optional<TargetIdentity> out;
        EXPECT_TRUE(c.identity.resolveInto(workspace, out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_FALSE(c.identity.resolveInto(workspace, out)) << c.what;
        out->host = "other.example";
        EXPECT_TRUE(c.identity.resolveInto(workspace, out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST_F(TargetIdentityTest, LocatesTheFirstQualifyingWindowFrontToBack) {
    workspace.addApplication(runningApp(10, "com.example.editor", "Editor"));
    addWindow(1, 20, Rect(100, 100, 800, 600));  // another process, in front
    addWindow(2, 10, Rect(100, 100, 800, 600), /*layer=*/3);
    addWindow(3, 10, Rect(100, 100, 200, 400));   // not wider than 200
    addWindow(4, 10, Rect(100, 100, 400, 150));   // not taller than 150
    addWindow(5, 10, Rect(1340, 100, 200, 400));  // too small, though its centre is on a screen
    addWindow(6, 10, Rect(1240, 100, 400, 400));  // centre x = 1440 lies on the right screen
    addWindow(7, 10, Rect(100, 100, 201, 151));

    const TargetIdentity editor{10, "com.example.editor", "Editor", std::nullopt};
    auto where = locate(editor);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->screen.id, "right");
    EXPECT_EQ(where->frame, Rect(1240, 100, 400, 400));

    capture.clearWindows();
    addWindow(7, 10, Rect(100, 100, 201, 151));
    where = locate(editor);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->screen.id, "main");
}

TEST_F(TargetIdentityTest, WindowsBetweenScreensAreSkipped) {
    // Two screens with a gap between them: a window centred in the gap is on neither.
    displays.screenList = {screen("main", Rect(0, 0, 1000, 800)),
                           screen("far", Rect(1200, 0, 1000, 800))};
    addWindow(1, 10, Rect(800, 100, 600, 400));  // centre x = 1100
    addWindow(2, 10, Rect(1300, 100, 600, 400));
    const auto where = locate({10, std::nullopt, "", std::nullopt});
    ASSERT_TRUE(where);
    EXPECT_EQ(where->screen.id, "far");

    // A screen above the main one has negative y in the desktop's coordinates.
    displays.screenList = {screen("main", Rect(0, 0, 1440, 900)),
                           screen("above", Rect(0, -1080, 1920, 1080))};
    capture.clearWindows();
    addWindow(3, 10, Rect(200, -900, 800, 600));
    const auto above = locate({10, std::nullopt, "", std::nullopt});
    ASSERT_TRUE(above);
    EXPECT_EQ(above->screen.id, "above");
    EXPECT_EQ(above->frame, Rect(200, -900, 800, 600));
}

TEST_F(TargetIdentityTest, NothingWithoutPidScreensListOrTheSameApplication) {
    workspace.addApplication(runningApp(10, "com.example.chat", "Chat"));
    addWindow(1, 10, Rect(100, 100, 800, 600));

    EXPECT_FALSE(locate({std::nullopt, "com.example.chat", "Chat", std::nullopt}));
    // The pid now belongs to another application: its window is not the guarded one.
    EXPECT_FALSE(locate({10, "com.example.editor", "Editor", std::nullopt}));
    EXPECT_TRUE(locate({10, "com.example.chat", "Chat", std::nullopt}));

    capture.setWindowList(std::nullopt);
    EXPECT_FALSE(locate({10, "com.example.chat", "Chat", std::nullopt}));

    capture.setWindowList(std::vector<WindowListEntry>{
        {1, 10, 0, true, std::nullopt},                     // bounds unreadable
        {2, 10, std::nullopt, true, Rect(0, 0, 800, 600)},  // no layer
    });
    EXPECT_FALSE(locate({10, "com.example.chat", "Chat", std::nullopt}));

    capture.clearWindows();
    addWindow(1, 10, Rect(100, 100, 800, 600));
    displays.screenList.clear();
    EXPECT_FALSE(locate({10, "com.example.chat", "Chat", std::nullopt}));
}

}  // namespace
}  // namespace lumivex
