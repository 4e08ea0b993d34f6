#include "lumivex/platform/storage/Resources.h"

#include <gtest/gtest.h>

#include <set>

namespace lumivex {
namespace {

TEST(Resources, FoundBesideTheExecutableThenInTheBuildsSourceThenInTheDataFolders) {
    struct Case {
        const char* name;
        resources::SearchPlaces places;
        std::set<std::string> folders;  // folders that hold the marker
        std::string expected;
    };
    const resources::SearchPlaces installed{.executable = "/opt/lx/bin/lumivex",
                                            .dataHome = "/home/a/.data",
                                            .dataDirs = "/usr/share",
                                            .home = "/home/a",
                                            .sourceDir = "/src",
                                            .binaryDir = "/src/build"};
    resources::SearchPlaces built = installed;
    built.executable = "/src/build/app/lumivex";
    resources::SearchPlaces noXdg = installed;
    noXdg.dataHome = "relative/ignored";
    noXdg.dataDirs = "";
    const std::vector<Case> cases = {
        {"installed prefix first",
         installed,
         {"/opt/lx/share/lumivex", "/src/resources"},
         "/opt/lx/share/lumivex"},
        {"an installed program never looks in the source tree", installed, {"/src/resources"}, ""},
        {"built in the tree", built, {"/src/resources", "/usr/share/lumivex"}, "/src/resources"},
        {"data home before data dirs",
         installed,
         {"/home/a/.data/lumivex", "/usr/share/lumivex"},
         "/home/a/.data/lumivex"},
        {"relative data home falls back to ~/.local/share",
         noXdg,
         {"/home/a/.local/share/lumivex"},
         "/home/a/.local/share/lumivex"},
        {"default data dirs", noXdg, {"/usr/share/lumivex"}, "/usr/share/lumivex"},
        {"nothing anywhere", installed, {}, ""},
    };
    for (const auto& c : cases) {
        const auto found = resources::find(c.places, [&](const std::string& path) {
            for (const auto& folder : c.folders) {
                if (path == folder + "/" + std::string(resources::kMarker)) return true;
            }
            return false;
        });
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace lumivex
