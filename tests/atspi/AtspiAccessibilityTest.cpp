// The accessibility bus for real: a private session bus, the AT-SPI bus launcher on it, and a Qt
// window in another process whose texts come back through AtspiAccessibility and the reader.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "support/PrivateDesktop.h"

namespace lumivex {
namespace {

using namespace std::chrono_literals;
using testing::PrivateDesktop;

constexpr AtspiAccessibility::Options kQuickChecks{.checkInterval = 0.05, .connectTimeoutMs = 500};

std::string stringOf(const std::optional<AXValue>& value) {
    if (!value) return "<none>";
    if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    return "<not a text>";
}

TEST(AtspiAccessibility, WithoutAnyBusIsUntrustedAndAnswersNothing) {
    PrivateDesktop desktop;  // points the session bus at a socket that does not exist
    ManualLoop loop;
    AtspiAccessibility ax(loop, kQuickChecks);
    EXPECT_FALSE(ax.isProcessTrusted());
    EXPECT_FALSE(ax.requestTrust());
    EXPECT_NE(ax.untrustedReason().find("accessibility bus unreachable"), std::string::npos)
        << ax.untrustedReason();
    const AXElement app = ax.applicationElement(::getpid());
    EXPECT_TRUE(app);
    EXPECT_FALSE(ax.copyAttribute(app, "AXFocusedWindow"));
    EXPECT_FALSE(ax.copyAttribute(AXElement(), "AXRole"));
    EXPECT_FALSE(ax.setAttribute(app, "AXManualAccessibility", AXValue{true}));

    // The reader gives none at once and queues nothing.
    AccessibilityReader reader(std::make_shared<AtspiAccessibility>(loop, kQuickChecks),
                               std::make_shared<LoopWorkQueue>(loop, "reader"), loop);
    bool answered = false;
    reader.read(::getpid(), [&](std::optional<AccessibilityReader::Readout> readout) {
        answered = true;
        EXPECT_FALSE(readout);
    });
    loop.runUntilIdle();
    EXPECT_TRUE(answered);
}

TEST(AtspiAccessibility, TrustFollowsTheBusComingAndGoing) {
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.startSessionBus()) << desktop.why();
    ManualLoop loop;
    AtspiAccessibility ax(loop, kQuickChecks);
    int changes = 0;
    auto subscription = ax.trustChanged.subscribe([&] { ++changes; });
    // A session bus alone, with nothing to start the accessibility bus, is not enough.
    EXPECT_FALSE(ax.isProcessTrusted());
    EXPECT_NE(ax.untrustedReason().find("not running"), std::string::npos) << ax.untrustedReason();

    ASSERT_TRUE(desktop.startAccessibilityBus()) << desktop.why();
    ASSERT_TRUE(
        testing::waitUntil([&] { return changes == 1; }, 20s, [&] { loop.runUntilIdle(); }));
    EXPECT_TRUE(ax.isProcessTrusted());
    EXPECT_EQ(ax.untrustedReason(), "");
    // An application that is not on the bus answers nothing.
    EXPECT_FALSE(ax.copyAttribute(ax.applicationElement(999999), "AXFocusedWindow"));

    desktop.stopAccessibilityBus();
    ASSERT_TRUE(
        testing::waitUntil([&] { return changes == 2; }, 20s, [&] { loop.runUntilIdle(); }));
    EXPECT_FALSE(ax.isProcessTrusted());
}

class AtspiWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(desktop_.startSessionBus()) << desktop_.why();
        ASSERT_TRUE(desktop_.startAccessibilityBus()) << desktop_.why();
        ASSERT_TRUE(desktop_.startDisplay()) << desktop_.why();
        ax_ = std::make_shared<AtspiAccessibility>(loop_, kQuickChecks);
        ASSERT_TRUE(testing::waitUntil([&] { return ax_->isProcessTrusted(); }, 20s));

        auto env = desktop_.environment();
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
        window_ = testing::spawn({LUMIVEX_ATSPI_WINDOW}, env);
        ASSERT_TRUE(window_);
        app_ = ax_->applicationElement(window_->pid());
        ASSERT_TRUE(testing::waitUntil(
            [&] { return ax_->copyAttribute(app_, "AXFocusedWindow").has_value(); }, 30s))
            << "the test window never became the active window on the accessibility bus";
    }

    PrivateDesktop desktop_;
    ManualLoop loop_;
    std::shared_ptr<AtspiAccessibility> ax_;
    std::unique_ptr<testing::Child> window_;
    AXElement app_;
};

TEST_F(AtspiWindowTest, TheFocusedWindowsTextsComeBackThroughTheReader) {
    const auto window = std::get<AXElement>(*ax_->copyAttribute(app_, "AXFocusedWindow"));
    EXPECT_EQ(stringOf(ax_->copyAttribute(window, "AXTitle")), "Lumivex test window");
    EXPECT_EQ(stringOf(ax_->copyAttribute(app_, "AXRole")), "AXApplication");
    const auto windows = ax_->copyAttribute(app_, "AXWindows");
    ASSERT_TRUE(windows);
    EXPECT_EQ(std::get<std::vector<AXElement>>(*windows).size(), 1U);
    const auto size = ax_->copyAttribute(window, "AXSize");
    ASSERT_TRUE(size);
    EXPECT_GT(std::get<Size>(*size).width, 100);

    AccessibilityReader reader(ax_, std::make_shared<LoopWorkQueue>(loop_, "reader"), loop_);
    const auto readout = reader.readNow(window_->pid());
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->title, "Lumivex test window");
    EXPECT_NE(readout->text.find("Quarterly report on river water quality"), std::string::npos)
        << readout->text;
    EXPECT_NE(readout->text.find("lower nitrate levels"), std::string::npos);
    EXPECT_NE(readout->text.find("Notes about dissolved oxygen"), std::string::npos);
    // The long text area is cut at the reader's limit, and a password field is never read.
    EXPECT_NE(readout->text.find("long appendix"), std::string::npos);
    EXPECT_LE(readout->text.size(), 3000U);
    EXPECT_EQ(readout->text.find("hunter2"), std::string::npos);
    EXPECT_EQ(readout->host, "");
    EXPECT_FALSE(readout->webContent);
    EXPECT_GT(readout->nodes, 5);
}

// What a command printed; empty when it could not run.
std::string outputOf(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[256];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
        ::pclose(pipe);
    }
    return out;
}

// A browser started while the desktop's accessibility is off never joins the bus, though the bus
// is up: the window on the bus is told apart from one that is not.
TEST_F(AtspiWindowTest, AProcessIsOnTheBusOnlyWhenItJoinedIt) {
    EXPECT_TRUE(ax_->isOnBus(window_->pid()));
    // A toolkit joins when the session bus's accessibility status says a reader wants it, or when
    // the display's root window names the accessibility bus. The private desktop leaves both
    // off; were either on, every window would join and the claim below would mean nothing.
    if (::access("/usr/bin/gdbus", X_OK) == 0) {
        for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
            EXPECT_EQ(outputOf("/usr/bin/gdbus call --session --dest org.a11y.Bus --object-path "
                               "/org/a11y/bus --method org.freedesktop.DBus.Properties.Get "
                               "org.a11y.Status " +
                               std::string(property) + " 2>&1"),
                      "(<false>,)\n")
                << property;
        }
    }
    if (::access("/usr/bin/xprop", X_OK) == 0) {
        EXPECT_EQ(
            outputOf("/usr/bin/xprop -display " + desktop_.display() + " -root AT_SPI_BUS 2>&1"),
            "AT_SPI_BUS:  not found.\n");
    }
    auto env = desktop_.environment();
    env.push_back("QT_QPA_PLATFORM=xcb");
    auto offBus = testing::spawn({LUMIVEX_ATSPI_WINDOW}, env);
    ASSERT_TRUE(offBus);
    // Given the time the other window took to join, it still has not.
    EXPECT_FALSE(testing::waitUntil([&] { return ax_->isOnBus(offBus->pid()); }, 3s));
    EXPECT_FALSE(ax_->isOnBus(0));
    EXPECT_FALSE(ax_->isOnBus(999999));
}

TEST_F(AtspiWindowTest, AnApplicationThatStopsAnsweringCostsOnlyItsTimeout) {
    ax_->setMessagingTimeout(app_, 0.2);
    ASSERT_EQ(::kill(window_->pid(), SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ax_->copyAttribute(app_, "AXFocusedWindow"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ::kill(window_->pid(), SIGCONT);
    // Answers again once it runs, its application learnt anew.
    EXPECT_TRUE(testing::waitUntil(
        [&] { return ax_->copyAttribute(app_, "AXFocusedWindow").has_value(); }, 20s));
}

}  // namespace
}  // namespace lumivex
