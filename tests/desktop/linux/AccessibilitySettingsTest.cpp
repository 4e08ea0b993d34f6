// Opening the desktop's accessibility settings: which program for which desktop, and opened only
// when a program was started.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "lumivex/desktop/linux/AccessibilitySettings.h"
#include "support/ProcessFakes.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

using accessibilitySettings::Command;

TEST(AccessibilitySettingsTest, EachDesktopHasItsOwnProgram) {
    struct Case {
        std::string desktop;
        std::vector<std::string> programs;
    };
    const Case cases[] = {
        {"GNOME", {"gnome-control-center"}},
        {"ubuntu:GNOME", {"gnome-control-center"}},
        {"KDE", {"systemsettings", "systemsettings5", "kcmshell6", "kcmshell5"}},
        {"XFCE", {"xfce4-accessibility-settings"}},
        {"xfce", {"xfce4-accessibility-settings"}},
        {"MATE", {"mate-at-properties"}},
        {"X-Cinnamon", {"cinnamon-settings"}},
        {"Budgie:GNOME", {"budgie-control-center", "gnome-control-center"}},
        // No accessibility settings of its own, unknown, or not said.
        {"LXQt", {}},
        {"openbox", {}},
        {"", {}},
        {":::", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        std::vector<std::string> programs;
        for (const auto& command : accessibilitySettings::commandsFor(c.desktop)) {
            programs.push_back(command.program);
        }
        EXPECT_EQ(programs, c.programs);
    }
    EXPECT_EQ(accessibilitySettings::commandsFor("GNOME").front(),
              (Command{"gnome-control-center", {"universal-access"}}));
    EXPECT_EQ(accessibilitySettings::commandsFor("KDE").front(),
              (Command{"systemsettings", {"kcm_access"}}));
}

TEST(AccessibilitySettingsTest, OpenedOnlyWhenAnInstalledProgramStarted) {
    const std::set<std::string> installed = {"systemsettings5", "mate-at-properties"};
    const auto find = [&](std::string_view program) -> std::optional<std::string> {
        if (!installed.contains(std::string(program))) return std::nullopt;
        return "/usr/bin/" + std::string(program);
    };
    {
        // The first installed way, without a shell, left running after the app.
        FakeProcessLauncher launcher;
        EXPECT_TRUE(accessibilitySettings::open("KDE", find, launcher, {"DISPLAY=:0"}));
        ASSERT_EQ(launcher.requests().size(), 1u);
        const auto request = launcher.requests()[0];
        EXPECT_EQ(request.executable, "/usr/bin/systemsettings5");
        EXPECT_EQ(request.arguments, std::vector<std::string>{"kcm_access"});
        EXPECT_EQ(request.environment, std::vector<std::string>{"DISPLAY=:0"});
        EXPECT_TRUE(request.outlivesParent);
    }
    {
        // Nothing installed for the desktop, or a desktop without settings: nothing is started.
        FakeProcessLauncher launcher;
        EXPECT_FALSE(accessibilitySettings::open("GNOME", find, launcher, {}));
        EXPECT_FALSE(accessibilitySettings::open("", find, launcher, {}));
        EXPECT_TRUE(launcher.requests().empty());
    }
    {
        // A start that fails is not an open.
        FakeProcessLauncher launcher;
        launcher.failures = {Error{ENOEXEC, "Exec format error"}};
        EXPECT_FALSE(accessibilitySettings::open("MATE", find, launcher, {}));
        EXPECT_EQ(launcher.requests().size(), 1u);
    }
}

TEST(AccessibilitySettingsTest, FindsOnlyExecutableFilesInAbsoluteFolders) {
    const testing::TempFolder temp("lumivex-a11y");
    const std::filesystem::path folder = temp.path;
    std::filesystem::create_directories(folder / "bin");
    const auto write = [&](const std::string& name, bool executable) {
        std::ofstream(folder / "bin" / name) << "#!/bin/sh\n";
        ::chmod((folder / "bin" / name).c_str(), executable ? 0755 : 0644);
    };
    write("xfce4-accessibility-settings", true);
    write("mate-at-properties", false);
    std::filesystem::create_directories(folder / "bin" / "cinnamon-settings");
    const auto find = accessibilitySettings::pathFinder("relative:" + (folder / "bin").string());
    EXPECT_EQ(find("xfce4-accessibility-settings"),
              (folder / "bin" / "xfce4-accessibility-settings").string());
    EXPECT_FALSE(find("mate-at-properties"));
    EXPECT_FALSE(find("cinnamon-settings"));
    EXPECT_FALSE(find("../bin/xfce4-accessibility-settings"));
    EXPECT_FALSE(find(""));
}

}  // namespace
}  // namespace lumivex
