#include <gtest/gtest.h>

#include "lumivex/desktop/DesktopHealth.h"
#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {
namespace {

// The simulated desktop offers the bundle the real one does: its own services, the health it is
// given and the permission checks it is given, and the engine's view of them.
TEST(SimulatedDesktop, OffersTheSameBundleAsTheRealDesktop) {
    ManualLoop loop;
    LoopWorkQueues queues(loop);
    RecordingProcessActivity activity;
    SimulatedDesktop simulated(loop);
    simulated.permissions.screenProbe = [] { return PermissionState::granted(); };

    const Desktop desktop = simulated.desktop();
    EXPECT_EQ(desktop.workspace, simulated.workspace);
    EXPECT_EQ(desktop.accessibility, simulated.accessibility);
    EXPECT_EQ(desktop.capture, simulated.capture);
    EXPECT_EQ(desktop.recognizer, simulated.recognizer);
    ASSERT_EQ(desktop.health, &simulated.health);
    EXPECT_FALSE(desktop.health->get());
    simulated.health.setIfChanged("No display.");
    EXPECT_EQ(desktop.health->get(), "No display.");
    ASSERT_TRUE(desktop.permissions.screenProbe);
    EXPECT_TRUE(desktop.permissions.screenProbe().is(PermissionState::Kind::granted));

    const DesktopServices services = simulated.services(activity, queues, loop);
    EXPECT_EQ(services.workspace, simulated.workspace);
    EXPECT_EQ(services.recognizer, simulated.recognizer);
    EXPECT_EQ(&services.processActivity, &activity);
    EXPECT_EQ(&services.queues, &queues);
    EXPECT_EQ(&services.loop, &loop);
}

// Every source's problem in a person's words, in the order of the sources' names; the detail
// goes to the log once per change and never into the text.
TEST(DesktopHealth, JoinsEachSourcesProblemAndLogsEachChangeOnce) {
    CatalogLocalizer localizer;
    MemoryLog log;
    DesktopHealth health(localizer, &log);
    std::vector<std::optional<std::string>> told;
    auto keep = health.text().subscribeDidChange(
        [&](const std::optional<std::string>& text) { told.push_back(text); });

    health.setProblem("recognition", HealthProblem::recognitionMissing, "no eng.traineddata");
    health.setProblem("display", HealthProblem::noDisplay, "cannot open :9");
    health.setProblem("display", HealthProblem::noDisplay, "cannot open :9");  // no change
    const std::string display = healthWording(HealthProblem::noDisplay, localizer);
    const std::string recognition = healthWording(HealthProblem::recognitionMissing, localizer);
    EXPECT_EQ(health.text().get(), display + " " + recognition);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"health: recognition missing: no "
                                                     "eng.traineddata",
                                                     "health: no display: cannot open :9"}));

    health.setWordedProblem("browser", "Firefox is not on the bus.");
    EXPECT_EQ(health.text().get(), "Firefox is not on the bus. " + display + " " + recognition);
    health.clearProblem("browser");
    health.clearProblem("display");
    health.clearProblem("recognition");
    EXPECT_FALSE(health.text().get());
    EXPECT_EQ(told.size(), 6u);
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace lumivex
