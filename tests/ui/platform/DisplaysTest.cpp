#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <string>

#include "lumivex/ui/platform/QtDisplays.h"
#include "ui/UiTestSupport.h"

namespace lumivex {
namespace {

TEST(QtDisplays, ListsQtsScreensPrimaryFirstWithFramesAndNoNotch) {
    ui::test::application();
    ui::QtDisplays displays;
    const auto screens = displays.screens();
    ASSERT_EQ(screens.size(), std::size_t(QGuiApplication::screens().size()));
    ASSERT_FALSE(screens.empty());
    const QScreen* primary = QGuiApplication::primaryScreen();
    EXPECT_EQ(screens.front().id, primary->name().toStdString());
    EXPECT_EQ(screens.front().frame.size.width, primary->geometry().width());
    EXPECT_EQ(screens.front().frame.size.height, primary->geometry().height());
    EXPECT_GT(screens.front().scale, 0);
    EXPECT_EQ(displays.mainScreen(), screens.front());
    EXPECT_FALSE(displays.notchArea(screens.front().id).has_value());
}

TEST(QtDisplays, BuiltInPanelsByOutputName) {
    struct Case {
        const char* name;
        bool builtIn;
    };
    for (const Case c :
         {Case{"eDP-1", true}, Case{"LVDS1", true}, Case{"DSI-1", true}, Case{"HDMI-1", false},
          Case{"DP-2", false}, Case{"", false}, Case{"offscreen", false}}) {
        EXPECT_EQ(ui::isBuiltInOutputName(c.name), c.builtIn) << c.name;
    }
}

TEST(QtDisplays, ReduceMotionFromTheDesktopsSettings) {
    struct Case {
        std::string kde;
        std::string gtk;
        bool reduce;
    };
    const Case cases[] = {
        {"", "", false},
        {"[KDE]\nAnimationDurationFactor=0\n", "", true},
        {"[KDE]\nAnimationDurationFactor=0.5\n", "", false},
        {"[General]\nAnimationDurationFactor=0\n", "", false},  // another section
        {"[KDE]\nAnimationDurationFactor=fast\n", "", false},   // not a number
        {"", "[Settings]\ngtk-enable-animations=false\n", true},
        {"", "[Settings]\ngtk-enable-animations = 0\n", true},
        {"", "[Settings]\ngtk-enable-animations=true\n", false},
        {"", "# gtk-enable-animations=false\n[Settings]\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::reduceMotionFromSettings(c.kde, c.gtk), c.reduce) << c.kde << "|" << c.gtk;
    }
}

}  // namespace
}  // namespace lumivex
