#include "CommandLine.h"

#include <gtest/gtest.h>

namespace lumivex::app {
namespace {

using Action = CommandLine::Action;

struct LineCase {
    std::vector<std::string> arguments;
    Action action;
    std::string problem = {};
};

TEST(CommandLine, EachLineGetsItsAction) {
    const std::vector<LineCase> cases = {
        {{}, Action::run},
        {{"--hidden"}, Action::run},
        {{"--help"}, Action::help},
        {{"-h"}, Action::help},
        // Help and the version answer whatever else the line holds, a mistake included.
        {{"--scenario", "x.json", "--help"}, Action::help},
        {{"--bogus", "--version"}, Action::version},
        {{"--version", "--help"}, Action::help},
        {{"--bogus"}, Action::refuse, "unknown argument --bogus"},
        {{"help"}, Action::refuse, "unknown argument help"},
        {{"-x"}, Action::refuse, "unknown argument -x"},
        {{"--scenario"}, Action::refuse, "--scenario needs a file"},
        {{"--screenshots"}, Action::refuse, "--screenshots needs a folder"},
        {{"--quit-after"}, Action::refuse, "--quit-after needs seconds"},
        {{"--quit-after", "soon"}, Action::refuse, "--quit-after needs seconds (0 to 86400)"},
        {{"--quit-after", "-1"}, Action::refuse, "--quit-after needs seconds (0 to 86400)"},
        {{"--quit-after", "nan"}, Action::refuse, "--quit-after needs seconds (0 to 86400)"},
        {{"--quit-after", "86401"}, Action::refuse, "--quit-after needs seconds (0 to 86400)"},
        {{"--quit-after", "2.5x"}, Action::refuse, "--quit-after needs seconds (0 to 86400)"},
        // Qt's own options stay Qt's, with one dash or two.
        {{"-platform", "offscreen", "--style", "Fusion", "-reverse"}, Action::run},
        {{"-platform"}, Action::refuse, "-platform needs a value"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments) shown += a + " ";
        SCOPED_TRACE(shown);
        const auto line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.problem, c.problem);
    }
}

TEST(CommandLine, TheOptionsCarryTheirValues) {
    const auto line =
        parseCommandLine({"--scenario", "--hidden", "--quit-after", "2.5", "--screenshots",
                          "/tmp/shots", "--platform", "xcb", "-display", ":3", "--hidden"});
    ASSERT_EQ(line.action, Action::run);
    // A value is the next argument, whatever it looks like.
    EXPECT_EQ(line.scenarioPath, "--hidden");
    ASSERT_TRUE(line.quitAfter);
    EXPECT_DOUBLE_EQ(*line.quitAfter, 2.5);
    EXPECT_EQ(line.screenshots, "/tmp/shots");
    EXPECT_EQ(line.platform, "xcb");
    EXPECT_EQ(line.display, ":3");
    EXPECT_TRUE(line.hidden);
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheFiles) {
    const std::string usage = usageText({"/home/a/.config/lumivex/lumivex.json",
                                         "/home/a/.local/share/lumivex/beta-events.jsonl",
                                         "/home/a/.local/share/Lumivex/classifier.log"});
    for (const char* part :
         {"--hidden", "--scenario FILE", "--quit-after SECONDS", "--screenshots DIR", "--help",
          "--version", "/home/a/.config/lumivex/lumivex.json",
          "/home/a/.local/share/lumivex/beta-events.jsonl",
          "/home/a/.local/share/Lumivex/classifier.log"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(versionText("1.4.0", std::nullopt), "lumivex 1.4.0\n");
    EXPECT_EQ(versionText("1.4.0", "abc1234"), "lumivex 1.4.0 (abc1234)\n");
}

TEST(CommandLine, OnlyAStartAtLoginWaitsForANamedDisplay) {
    EXPECT_EQ(displayWait(true, true), std::chrono::seconds(60));
    EXPECT_EQ(displayWait(true, false), std::chrono::seconds(0));
    EXPECT_EQ(displayWait(false, true), std::chrono::seconds(0));
    EXPECT_EQ(displayWait(false, false), std::chrono::seconds(0));
}

TEST(CommandLine, AnXDisplayIsNeededOnlyWhereQtWouldUseOne) {
    struct Case {
        std::optional<std::string> option;
        const char* variable;
        bool x11;
        bool wayland;
        bool needed;
    };
    const std::vector<Case> cases = {
        {std::nullopt, nullptr, false, false, true},
        {std::nullopt, nullptr, true, false, true},
        {std::nullopt, nullptr, true, true, true},
        // A Wayland session without XWayland: Qt chooses.
        {std::nullopt, nullptr, false, true, false},
        {std::nullopt, "", false, false, true},
        {std::nullopt, "offscreen", false, false, false},
        {std::nullopt, "xcb", false, true, true},
        {std::nullopt, "xcb:display=:1", false, false, true},
        {std::nullopt, "wayland;xcb", false, false, false},
        {std::string("offscreen"), "xcb", false, false, false},
        {std::string("xcb"), "offscreen", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.value_or("-") + " / " + (c.variable ? c.variable : "unset"));
        EXPECT_EQ(needsX11Display(c.option, c.variable, c.x11, c.wayland), c.needed);
    }
}

}  // namespace
}  // namespace lumivex::app
