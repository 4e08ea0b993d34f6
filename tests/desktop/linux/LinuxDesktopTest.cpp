// The session's desktop as the app assembles it when no scenario is given: which services it
// makes, the health text while a part is missing, the permission checks, and the session's
// signals on its workspace. Each case runs on a private desktop (tests/support/PrivateDesktop.h):
// its own session bus, and a virtual X server where a display is wanted.
#include "lumivex/desktop/linux/LinuxDesktop.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SessionBus.h"
#include "lumivex/desktop/HealthWording.h"
#include "lumivex/desktop/linux/SessionBusAddress.h"
#include "lumivex/desktop/linux/X11ScreenCapture.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "support/PrivateDesktop.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

bool contains(const std::optional<std::string>& text, const std::string& part) {
    return text && text->find(part) != std::string::npos;
}

bool logged(const MemoryLog& log, const std::string& prefix) {
    for (const auto& line : log.lines()) {
        if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

struct Fixture {
    ManualLoop loop;
    LoopWorkQueues queues{loop};
    CatalogLocalizer localizer;
    MemoryLog log;
};

// Without a display: stand-ins that observe nothing, and the health says so in a person's words,
// with the technical reason in the log only. Without the accessibility bus the health says that
// too. Nothing can be captured, and no browser takes commands.
// What a read of the front browser's window says of its pages on the bus. A browser without them
// there (one built on Chromium started without its accessibility option) shows its tab strip and
// no document; a browser that shares them may show a document that has its address but no host or
// no text: Firefox's empty tab ("about:blank") and its new-tab page ("about:newtab").
TEST(LinuxDesktop, PagesOnBusTellsABrowserWithoutItsPagesFromAnEmptyTabOrANewTabPage) {
    using Readout = AccessibilityReader::Readout;
    using Pages = LinuxDesktop::PagesOnBus;
    const auto read = [](bool web, bool addressed, std::string host, std::string text,
                         bool busy = false) {
        Readout r;
        r.webContent = web;
        r.addressed = addressed;
        r.host = std::move(host);
        r.text = std::move(text);
        r.busy = busy;
        return std::optional<Readout>(r);
    };
    struct Case {
        const char* name;
        std::optional<Readout> readout;
        Pages pages;
    };
    const Case cases[] = {
        {"a page with its address", read(true, true, "news.example", "Top stories"), Pages::shared},
        {"an empty tab (about:blank)", read(true, true, "", ""), Pages::shared},
        {"the new-tab page (about:newtab)", read(true, true, "", "Search the web"), Pages::shared},
        {"a page with text and no address", read(true, false, "", "Top stories"), Pages::shared},
        {"a tab strip and no document", read(false, false, "", "New Tab"), Pages::none},
        {"a document with neither address nor text", read(true, false, "", ""), Pages::none},
        {"a page still loading", read(true, false, "", "", true), Pages::notYet},
        {"a window that could not be read", std::nullopt, Pages::notYet},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinuxDesktop::pagesOnBus(c.readout), c.pages) << c.name;
    }
}

TEST(LinuxDesktop, WithoutADisplayOrAccessibilityBusItAssemblesStandInsAndSaysWhatIsMissing) {
    testing::PrivateDesktop session;  // no display, no accessibility bus
    ASSERT_TRUE(session.startSessionBus()) << session.why();
    Fixture f;
    LinuxDesktop desktop(f.loop, f.queues, f.localizer, &f.log);
    f.loop.runUntilIdle();

    EXPECT_FALSE(desktop.observesX11());
    EXPECT_NE(dynamic_cast<SimulatedWorkspace*>(desktop.workspace.get()), nullptr);
    auto* capture = dynamic_cast<SimulatedScreenCapture*>(desktop.capture.get());
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->preflight());
    EXPECT_NE(dynamic_cast<AtspiAccessibility*>(desktop.accessibility.get()), nullptr);
    EXPECT_FALSE(desktop.accessibility->isProcessTrusted());
    EXPECT_FALSE(desktop.closesTabs());

    const auto health = desktop.health().get();
    EXPECT_TRUE(contains(health, healthWording(HealthProblem::noDisplay, f.localizer)))
        << health.value_or("(none)");
    EXPECT_TRUE(contains(health, healthWording(HealthProblem::accessibilityOff, f.localizer)))
        << health.value_or("(none)");
    EXPECT_EQ(health->find('/'), std::string::npos) << "no path or socket: " << *health;
    EXPECT_TRUE(logged(f.log, "health: no display: "));
    EXPECT_TRUE(logged(f.log, "health: accessibility off: "));

    const auto permissions = desktop.permissions();
    EXPECT_TRUE(permissions.screenProbe().is(PermissionState::Kind::unsupported));
    EXPECT_FALSE(permissions.openSettings(PermissionCapability::screenRecording()));
}

// On an X11 display with the accessibility bus up: the X11 workspace and capture, Tesseract, and
// the bus; the bundle hands on exactly these, with the health and the permission checks, and the
// health clears once the bus answers.
TEST(LinuxDesktop, OnAnX11DisplayTheBundleCarriesTheRealServices) {
    testing::PrivateDesktop session;
    ASSERT_TRUE(session.startSessionBus()) << session.why();
    ASSERT_TRUE(session.startDisplay()) << session.why();
    if (!session.startAccessibilityBus()) GTEST_SKIP() << session.why();
    ::setenv("DISPLAY", session.display().c_str(), 1);
    Fixture f;
    {
        LinuxDesktop desktop(f.loop, f.queues, f.localizer, &f.log);
        EXPECT_TRUE(desktop.observesX11());
        EXPECT_NE(dynamic_cast<X11Workspace*>(desktop.workspace.get()), nullptr);
        EXPECT_NE(dynamic_cast<X11ScreenCapture*>(desktop.capture.get()), nullptr);
        ASSERT_TRUE(desktop.recognizer);

        // The bus launcher takes a moment; the accessibility bus is asked again on request.
        EXPECT_TRUE(
            testing::waitUntil([&] { return !contains(desktop.health().get(), "accessibility"); },
                               std::chrono::seconds(20),
                               [&] {
                                   desktop.accessibility->requestTrust();
                                   f.loop.runUntilIdle();
                               }))
            << desktop.health().get().value_or("(none)");
        EXPECT_FALSE(
            contains(desktop.health().get(), healthWording(HealthProblem::noDisplay, f.localizer)));

        const Desktop bundle = desktop.desktop();
        EXPECT_EQ(bundle.workspace, desktop.workspace);
        EXPECT_EQ(bundle.accessibility, desktop.accessibility);
        EXPECT_EQ(bundle.capture, desktop.capture);
        EXPECT_EQ(bundle.recognizer, desktop.recognizer);
        EXPECT_EQ(bundle.health, &desktop.health());
        ASSERT_TRUE(bundle.permissions.screenProbe);
        EXPECT_TRUE(bundle.permissions.screenProbe().is(PermissionState::Kind::granted));
    }
    ::unsetenv("DISPLAY");
}

// Lock and unlock from logind and the screensaver reach the desktop's workspace, where the app's
// engine listens; where they come from goes to the diagnostics log once the session is known.
TEST(LinuxDesktop, TheSessionsLockReachesItsWorkspace) {
    testing::PrivateDesktop session;
    ASSERT_TRUE(session.startSessionBus()) << session.why();
    testing::SessionServices services(session.sessionAddress());
    ASSERT_TRUE(services.ready()) << services.why();
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", session.sessionAddress().c_str(), 1);
    Fixture f;
    {
        LinuxDesktop desktop(f.loop, f.queues, f.localizer, &f.log);
        std::vector<std::string> events;
        std::vector<Subscription> keep;
        keep.push_back(
            desktop.workspace->screenLocked.subscribe([&] { events.push_back("lock"); }));
        keep.push_back(
            desktop.workspace->screenUnlocked.subscribe([&] { events.push_back("unlock"); }));
        const auto step = [&] {
            services.serve();
            f.loop.runUntilIdle();
        };
        ASSERT_TRUE(testing::waitUntil([&] { return logged(f.log, "session: logind: lock of "); },
                                       std::chrono::seconds(10), step));
        EXPECT_TRUE(logged(f.log, "session: screensaver: lock"));

        services.lock(testing::SessionServices::kOurSession, true);
        EXPECT_TRUE(
            testing::waitUntil([&] { return events.size() == 1; }, std::chrono::seconds(10), step));
        services.screenSaver(false);
        EXPECT_TRUE(
            testing::waitUntil([&] { return events.size() == 2; }, std::chrono::seconds(10), step));
        EXPECT_EQ(events, (std::vector<std::string>{"lock", "unlock"}));
    }
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

// The session bus is the one the session names, else the per-user bus in the runtime folder.
// Anything else there is no bus, and none is ever started for the display: the app's menus ask
// for a global menu only where this finds a bus.
TEST(LinuxDesktop, TheSessionBusIsTheNamedOneOrTheRuntimeFoldersSocketAndNeverOneStarted) {
    namespace fs = std::filesystem;
    const testing::TempFolder temp("lumivex-bus");
    const fs::path folder = temp.path;
    fs::create_directories(folder / "with-socket");
    fs::create_directories(folder / "with-file");
    fs::create_directories(folder / "empty");
    const std::string socketPath = (folder / "with-socket" / "bus").string();
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::ofstream(folder / "with-file" / "bus") << "not a socket";

    const char* savedBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptBus = savedBus ? savedBus : "";
    const std::string keptRuntime = savedRuntime ? savedRuntime : "";
    const bool hadBus = savedBus != nullptr;
    const bool hadRuntime = savedRuntime != nullptr;

    struct Case {
        const char* bus;      // null: unset
        std::string runtime;  // empty: unset
        std::string expected;
    };
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", (folder / "with-socket").string(),
         "unix:path=/run/user/1000/bus"},
        {nullptr, (folder / "with-socket").string(), "unix:path=" + socketPath},
        {"", (folder / "with-socket").string(), "unix:path=" + socketPath},
        {nullptr, (folder / "with-file").string(), ""},
        {nullptr, (folder / "empty").string(), ""},
        {nullptr, (folder / "missing").string(), ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        if (c.bus) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", c.bus, 1);
        } else {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        if (c.runtime.empty()) {
            ::unsetenv("XDG_RUNTIME_DIR");
        } else {
            ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
        }
        EXPECT_EQ(dbus::sessionBusAddress(), c.expected)
            << "bus " << (c.bus ? c.bus : "(unset)") << ", runtime " << c.runtime;
    }

    if (hadBus) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", keptBus.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (hadRuntime) {
        ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    ::close(listening);
}

}  // namespace
}  // namespace lumivex
