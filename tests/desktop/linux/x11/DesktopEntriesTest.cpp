#include "lumivex/desktop/linux/DesktopEntries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "lumivex/desktop/linux/X11ScreenCapture.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "support/TempFolder.h"

namespace lumivex::x11 {
namespace {

namespace fs = std::filesystem;

TEST(DesktopEntries, AnApplicationIsInstalledByItsDesktopFileId) {
    const testing::TempFolder temp("lumivex-installed");
    const fs::path folder = temp.path;
    fs::create_directories(folder / "applications");
    std::ofstream(folder / "applications" / "firefox-esr.desktop") << "[Desktop Entry]\n";
    fs::create_directories(folder / "applications" / "secret.desktop");
    const std::vector<std::string> folders = {(folder / "missing").string(), folder.string()};

    EXPECT_TRUE(isInstalled("firefox-esr", folders));
    for (const char* id : {"chromium", "com.apple.Safari", "", "../applications/firefox-esr",
                           "applications/firefox-esr", ".hidden", "secret", "firefox-esr\n"}) {
        EXPECT_FALSE(isInstalled(id, folders)) << id;
    }
    EXPECT_FALSE(isInstalled("firefox-esr", {}));
}

TEST(DesktopEntries, ExecSplitsLikeTheDesktopEntryFormat) {
    const struct {
        std::string exec;
        std::optional<std::vector<std::string>> args;
    } cases[] = {
        {"editor %U", std::vector<std::string>{"editor"}},
        {"/opt/app/bin/app --new-window %u",
         std::vector<std::string>{"/opt/app/bin/app", "--new-window"}},
        {R"("/opt/My App/run" "a \"quoted\" word" 100%%)",
         std::vector<std::string>{"/opt/My App/run", R"(a "quoted" word)", "100%"}},
        {"env LANG=C  game   -f", std::vector<std::string>{"env", "LANG=C", "game", "-f"}},
        {R"(broken "quote)", std::nullopt},
        {"", std::vector<std::string>{}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitExec(c.exec), c.args) << c.exec;
}

TEST(DesktopEntries, OnlyTheDesktopEntryGroupOfAnApplicationCounts) {
    const auto entry = parseDesktopEntry(
        "# comment\n[Desktop Entry]\nType=Application\nName=Star\\sRacer\nExec=starracer %f\n"
        "Categories=Game;RacingGame;\nStartupWMClass=StarRacer\n"
        "[Desktop Action new]\nName=New window\nExec=other\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Star Racer");
    EXPECT_EQ(entry->exec, "starracer %f");
    EXPECT_EQ(entry->startupWMClass, "StarRacer");
    EXPECT_EQ(entry->categories, (std::vector<std::string>{"Game", "RacingGame"}));

    EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nType=Link\nName=Home page\n"));
    EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nType=Application\nHidden=true\nName=x\n"));
    EXPECT_FALSE(parseDesktopEntry("Type=Application\nName=no group\n"));
    // Bytes that are not UTF-8 come out as valid text.
    const auto odd = parseDesktopEntry(
        "[Desktop Entry]\nType=Application\nName=a\xff\xfe"
        "b\n");
    ASSERT_TRUE(odd);
    EXPECT_NE(odd->name.find('a'), std::string::npos);
    EXPECT_EQ(odd->name.find('\xff'), std::string::npos);
}

TEST(DesktopEntries, GamesDeclareTheGameCategories) {
    const struct {
        std::vector<std::string> categories;
        std::optional<std::string> declared;
    } cases[] = {
        {{"Game"}, "public.app-category.games"},
        {{"Game", "ArcadeGame"}, "public.app-category.arcade-games"},
        {{"Game", "LogicGame"}, "public.app-category.puzzle-games"},
        {{"Education", "Game", "Simulation"}, "public.app-category.simulation-games"},
        {{"Network", "News"}, "public.app-category.news"},
        // Simulation alone is a science program, not a game.
        {{"Education", "Science", "Simulation"}, std::nullopt},
        {{"Development", "IDE"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(declaredCategory(c.categories), c.declared);
}

class DesktopFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "home/applications/vendor");
        fs::create_directories(root_ / "system/applications");
    }
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative) << text;
    }
    std::vector<std::string> folders() const {
        return {(root_ / "home").string(), (root_ / "system").string()};
    }
    testing::TempFolder temp_{"lumivex-entries"};
    fs::path root_ = temp_.path;
};

TEST_F(DesktopFolders, AWindowFindsItsEntryByClassIdOrProgram) {
    write("system/applications/org.example.Writer.desktop",
          "[Desktop Entry]\nType=Application\nName=Writer\nExec=/usr/bin/writer-bin %F\n"
          "StartupWMClass=WriterMain\n");
    write("system/applications/quarry.desktop",
          "[Desktop Entry]\nType=Application\nName=Quarry\nExec=quarry\nCategories=Game;\n");
    write("system/applications/tool.desktop",
          "[Desktop Entry]\nType=Application\nName=Tool\nExec=env A=1 /opt/tool/tool-run\n");
    write("system/applications/script.desktop",
          "[Desktop Entry]\nType=Application\nName=Script\nExec=python3 /opt/s/script.py\n");
    write("home/applications/vendor/notes.desktop",
          "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n");
    const auto index = DesktopEntryIndex::load(folders());
    ASSERT_EQ(index.size(), 5u);

    const struct {
        ProcessIdentity process;
        std::string id;
    } cases[] = {
        {{"writer", "WriterMain", "/usr/lib/writer/other", {}}, "org.example.Writer"},
        {{"quarry", "Quarry", "/usr/games/q", {}}, "quarry"},
        {{"x", "X", "/opt/tool/tool-run", {}}, "tool"},
        {{"x", "X", "/usr/bin/python3.11", {"python3", "/opt/s/script.py"}}, "script"},
        {{"", "", "/usr/bin/notes", {"notes"}}, "vendor-notes"},
        // An interpreter's own name matches no entry that runs it.
        {{"", "", "/usr/bin/python3", {"python3"}}, ""},
        {{"other", "Other", "/usr/bin/other", {"other"}}, ""},
    };
    for (const auto& c : cases) {
        const auto* entry = index.match(c.process);
        EXPECT_EQ(entry ? entry->id : "", c.id) << c.process.executable;
    }
    ASSERT_TRUE(index.byId("vendor-notes"));
    EXPECT_EQ(index.byId("vendor-notes")->path,
              (root_ / "home/applications/vendor/notes.desktop").string());
}

TEST_F(DesktopFolders, AnEarlierFolderHidesTheSameIdLater) {
    write("home/applications/app.desktop",
          "[Desktop Entry]\nType=Application\nName=Mine\nExec=app\n");
    write("system/applications/app.desktop",
          "[Desktop Entry]\nType=Application\nName=System\nExec=app\n");
    // A deleted entry in the person's folder hides the system's.
    write("home/applications/gone.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n");
    write("system/applications/gone.desktop",
          "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\n");
    const auto index = DesktopEntryIndex::load(folders());
    ASSERT_TRUE(index.byId("app"));
    EXPECT_EQ(index.byId("app")->name, "Mine");
    EXPECT_FALSE(index.byId("gone"));
}

TEST_F(DesktopFolders, OnlyDesktopFilesOfModestSizeAreRead) {
    write("system/applications/big.desktop",
          "[Desktop Entry]\nType=Application\nName=Big\nExec=big\n# " +
              std::string(300 * 1024, 'x') + "\n");
    write("system/applications/readme.txt", "[Desktop Entry]\nType=Application\nName=R\n");
    fs::create_directories(root_ / "system/applications/dir.desktop");
    EXPECT_EQ(DesktopEntryIndex::load(folders()).size(), 0u);
    EXPECT_FALSE(readDesktopFile((root_ / "system/applications/readme.txt").string()));
    EXPECT_FALSE(readDesktopFile((root_ / "system/applications/dir.desktop").string()));
}

TEST(OpenAddress, OnlyAddressesWithASchemeAndNothingAShellOrOpenerCouldReadOtherwise) {
    const struct {
        std::string address;
        bool openable;
    } cases[] = {
        {"https://example.org/a?b=c", true},
        {"mailto:someone@example.org", true},
        {"x-settings:privacy.screen", true},
        {"", false},
        {"example.org", false},
        {"--help", false},
        {"-x:y", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"1http://x", false},
        {"ht tp://x", false},
        {"https://\xff", false},
        {"https://" + std::string(9000, 'a'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11Workspace::isOpenableAddress(c.address), c.openable) << c.address;
    }
}

TEST(CaptureScaling, ShrinksByAveragingAndKeepsTheSizeAsked) {
    Image source = Image::filled(4, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) source.setGrey(x, y, x < 2 ? 0 : 200);
    }
    const Image half = scaledImage(source, 2, 2);
    ASSERT_TRUE(half.isValid());
    EXPECT_EQ(half.rgba[0], 0);
    EXPECT_EQ(half.rgba[4], 200);
    const Image quarter = scaledImage(source, 1, 1);
    ASSERT_TRUE(quarter.isValid());
    EXPECT_EQ(quarter.rgba[0], 100);  // the average of all sixteen
    const Image wide = scaledImage(source, 9, 3);
    EXPECT_TRUE(wide.isValid());
    EXPECT_EQ(wide.width, 9);
    EXPECT_EQ(scaledImage(source, 4, 4), source);
    EXPECT_FALSE(scaledImage(source, 0, 3).isValid());
    EXPECT_FALSE(scaledImage(Image{}, 3, 3).isValid());
}

}  // namespace
}  // namespace lumivex::x11
