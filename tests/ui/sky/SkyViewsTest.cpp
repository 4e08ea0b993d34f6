#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/ui/look/CelestialCore.h"
#include "lumivex/ui/look/ShaderLibrary.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/sky/AmbientBackground.h"
#include "lumivex/ui/sky/HeroSkyFallback.h"
#include "lumivex/ui/sky/HeroSkyGlSurface.h"
#include "lumivex/ui/sky/HeroSkyMoonGlyph.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "lumivex/ui/sky/ProjectionTermPicker.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

using Theme::Appearance;

class SkyViews : public ::testing::Test {
  protected:
    bool app = (test::application(), true);
    void TearDown() override {
        setShaderFunctionNames({"heroVertex", "heroSkyFragment", "ambient", "celestial"});
    }
};

TEST_F(SkyViews, WithoutAGlContextOrWithTheSkySwitchedOffTheFallbackShows) {
    // The offscreen platform has no GL.
    EXPECT_FALSE(SkyGlRenderer::available());
    EXPECT_FALSE(moonGlyphImage(HeroSkyMoonState{0.5, true, false}, HeroSky::nightLook, 36, 2));
    HeroSkyView plain;
    EXPECT_FALSE(plain.usesGl());
    ASSERT_NE(plain.fallback(), nullptr);
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(a11y, nullptr);
    EXPECT_TRUE(a11y->state().invisible) << "the sky is hidden from assistive technology";
    EXPECT_EQ(a11y->childCount(), 0);

    MemoryDefaults defaults;
    EXPECT_TRUE(HeroSkyView::heroSkyEnabled(defaults));
    defaults.setBool("beta.heroSky", false);
    EXPECT_FALSE(HeroSkyView::heroSkyEnabled(defaults));
    defaults.setString("beta.heroSky", "no");
    EXPECT_TRUE(HeroSkyView::heroSkyEnabled(defaults)) << "only a stored false turns it off";
    HeroSkyView::Options off;
    off.heroSkyEnabled = false;
    HeroSkyView switchedOff(off);
    EXPECT_FALSE(switchedOff.usesGl());
}

TEST_F(SkyViews, FallbackTurnsToNightFromHalfwayPullBackAndPlacesTheMoon) {
    HeroSkyFallback fallback;
    fallback.resize(1120, 760);
    SkyInputs inputs;
    inputs.reading = HeroSkyMoonState{0.5, true, false};
    fallback.push(inputs);
    EXPECT_FALSE(fallback.nightForm());
    const Rect closed = fallback.moonRect();
    EXPECT_NEAR(closed.minX(), 453.6, 1e-9);
    EXPECT_NEAR(closed.width(), 212.8, 1e-9);
    EXPECT_NEAR(fallback.glyph().diameter(), 212.8, 1e-9);

    inputs.scene.pullBack = 0.275;  // n = 0.5
    fallback.push(inputs);
    EXPECT_TRUE(fallback.nightForm());
    fallback.glyph().setHourSource([] { return 12.0; });
    EXPECT_EQ(fallback.glyph().daylight(), 0) << "the night form ignores the hour";
    inputs.scene.pullBack = 0.27;
    fallback.push(inputs);
    EXPECT_FALSE(fallback.nightForm());
}

TEST_F(SkyViews, AmbientArgumentsFollowTheBandOrTheFixedPalette) {
    const auto dark = ambientArguments(800, 600, 100, 12, 0, false, Appearance::dark, false);
    EXPECT_EQ(dark.grounds[0], Theme::shaderGround(0x070A0D));
    EXPECT_EQ(dark.grounds[3], Theme::shaderGround(0x2A3350));
    EXPECT_FLOAT_EQ(dark.tone, 0.3f);
    EXPECT_FLOAT_EQ(dark.nightness, 1.0f);
    EXPECT_FLOAT_EQ(dark.duskWarmth, 0);
    EXPECT_FLOAT_EQ(dark.time, 100);
    const auto light = ambientArguments(800, 600, 100, 12, 0, false, Appearance::light, false);
    EXPECT_EQ(light.grounds[2], Theme::shaderGround(0xFFFFFF));
    EXPECT_FLOAT_EQ(light.tone, -0.05f);
    EXPECT_FLOAT_EQ(light.nightness, 0);

    const auto noon = ambientArguments(800, 600, 100, 12, 0, true, Appearance::light, false);
    EXPECT_EQ(noon.grounds[0], Theme::shaderGround(0x5F7280));
    EXPECT_EQ(noon.grounds[3], Theme::shaderGround(0x5F82A6));
    EXPECT_FLOAT_EQ(noon.tone, 0.18f);
    EXPECT_FLOAT_EQ(noon.nightness, 0);
    EXPECT_FLOAT_EQ(noon.duskWarmth, 0.25f);

    const auto still = ambientArguments(800, 600, 1234, 12, 0, true, Appearance::dark, true);
    EXPECT_FLOAT_EQ(still.time, 21.0f);
    EXPECT_FLOAT_EQ(still.reduceMotion, 1.0f);

    // Shader time: seconds since 2001 wrapped every hour.
    const double hourStart = Date::kReferenceOffset + 3600.0 * 1000;
    EXPECT_NEAR(ambientTime(hourStart + 3599.9), 3599.9, 1e-3);
    EXPECT_NEAR(ambientTime(hourStart + 3600.1), 0.1, 1e-3);
}

TEST_F(SkyViews, WithoutTheirShaderFunctionsBackdropAndOrbShowPlainFills) {
    setShaderFunctionNames({});
    for (const Appearance a : {Appearance::light, Appearance::dark}) {
        QImage image(40, 30, QImage::Format_ARGB32);
        QPainter p(&image);
        paintAmbient(p, image.rect(), ambientArguments(40, 30, 0, 12, 0, true, a, false), a);
        p.end();
        EXPECT_EQ(image.pixelColor(20, 15), resolve(Theme::ink900, a));
    }
    // The orb is its plain gradient: the centre is the lit colour.
    QImage orb(100, 100, QImage::Format_ARGB32);
    orb.fill(Qt::transparent);
    QPainter p(&orb);
    CelestialCore::paint(p, QPointF(50, 50), 60, CelestialCore::Light{0.5, 0, 0.3, 1},
                         QColor(176, 192, 200), Appearance::dark, 0, 0);
    p.end();
    const QColor centre = orb.pixelColor(50, 50);
    EXPECT_EQ(centre.rgb(), toQColor(0xEFF2F1).rgb());
}

TEST_F(SkyViews, OrbColoursFollowPhaseDaylightAndWarmth) {
    const auto newMoon = celestialColors(Appearance::dark, 0, 0, 0);
    EXPECT_EQ(newMoon.haloInner, 0);
    EXPECT_EQ(newMoon.haloMiddle, 0);
    EXPECT_DOUBLE_EQ(newMoon.rim, 0.16);
    EXPECT_EQ(newMoon.lit, 0xEFF2F1u);
    EXPECT_EQ(celestialColors(Appearance::light, 0.3, 0, 0).lit, 0xFCFAF6u);

    const auto night = celestialColors(Appearance::dark, 1, 0, 0);
    const auto day = celestialColors(Appearance::dark, 1, 1, 0);
    EXPECT_DOUBLE_EQ(day.k, 0.65);
    EXPECT_NEAR(day.haloInner, night.haloInner * 0.65, 1e-12);
    EXPECT_NEAR(day.rim, night.rim * 0.65, 1e-12);
    EXPECT_EQ(day.shade, Theme::mixHex(0x10161A, 0xB8C2C8, 0.65f));
}

TEST_F(SkyViews, MoonGlyphLightsByReadingAndHour) {
    const auto never = moonGlyphLight(HeroSkyMoonState{0.7, false, false}, false, 12);
    EXPECT_EQ(never.light.phase, 0);
    EXPECT_EQ(never.light.presence, 0.6);
    EXPECT_EQ(never.light.lightY, 0.3);
    EXPECT_FLOAT_EQ(float(never.daylight), 1.0f);
    EXPECT_FLOAT_EQ(float(never.duskWarmth), 0.25f * 0.0f);  // day: warmth × (1 − daylight)
    const auto marked = moonGlyphLight(HeroSkyMoonState{0.7, true, false}, false, 18.5);
    EXPECT_EQ(marked.light.phase, 0.7);
    EXPECT_EQ(marked.light.presence, 1.0);
    EXPECT_NEAR(marked.duskWarmth, 1.0 * (1 - 0.35), 1e-6);
    const auto night = moonGlyphLight(HeroSkyMoonState{0.7, true, false}, true, 12);
    EXPECT_EQ(night.daylight, 0);
    EXPECT_EQ(night.duskWarmth, 0);
}

TEST_F(SkyViews, TermPickerChoosesByClickOrKeyAndKeepsTheHoverOfTheTermEnteredLast) {
    ProjectionTermPicker picker("Range", {"7 days", "30 days", "90 days"},
                                {QColor(255, 255, 255), QColor(200, 200, 200), QColor(0, 0, 255)});
    picker.show();
    std::vector<int> chosen;
    picker.setOnSelect([&](int i) {
        chosen.push_back(i);
        picker.setSelection(i);
    });
    QTest::mouseClick(picker.termButton(2), Qt::LeftButton);
    QTest::mouseClick(picker.termButton(2), Qt::LeftButton);  // again: chosen again, no change
    picker.termButton(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker.termButton(0), Qt::Key_Space);
    EXPECT_EQ(chosen, (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(picker.selection(), 0);
    EXPECT_TRUE(picker.termButton(0)->isChecked());
    EXPECT_FALSE(picker.termButton(2)->isChecked());

    auto enter = [](QWidget* w) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(w, &e);
    };
    auto leave = [](QWidget* w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    };
    enter(picker.termButton(1));
    enter(picker.termButton(2));  // B's enter comes before A's leave
    leave(picker.termButton(1));
    EXPECT_EQ(picker.hovered(), 2);
    QColor hoverInk(255, 255, 255);
    hoverInk.setAlphaF(0.7f);
    EXPECT_EQ(picker.inkOf(2), hoverInk);
    EXPECT_EQ(picker.inkOf(1), QColor(200, 200, 200));
    enter(picker.termButton(0));
    EXPECT_EQ(picker.inkOf(0), QColor(255, 255, 255)) << "the selected ink wins over hover";
    leave(picker.termButton(0));
    EXPECT_FALSE(picker.hovered().has_value());
    EXPECT_EQ(picker.accessibleName(), "Range");
    EXPECT_EQ(picker.termButton(1)->accessibleName(), "30 days");
}

}  // namespace
}  // namespace lumivex::ui

namespace lumivex::ui {
namespace {

TEST(SkyGlSurface, ItsTimerFollowsTheFrameRateRule) {
    test::application();
    VirtualClock media;
    SkyClock::shared().reset();
    HeroSkyGlSurface surface([] { return HeroSky::nightLook; }, media);
    surface.resize(400, 300);
    EXPECT_FALSE(surface.isTimerRunning()) << "a sky not shown draws nothing";
    surface.show();
    EXPECT_TRUE(surface.isTimerRunning());
    EXPECT_EQ(surface.timerInterval(), 100);
    SkyInputs inputs;
    inputs.open = 1;
    surface.push(inputs, false);
    EXPECT_EQ(surface.timerInterval(), 17);
    inputs.paused = true;
    media.advance(1);
    surface.push(inputs, false);
    EXPECT_FALSE(surface.isTimerRunning()) << "a paused host's sky draws on request only";
    inputs.paused = false;
    surface.push(inputs, true);
    EXPECT_FALSE(surface.isTimerRunning()) << "so does one under Reduce Motion";
    surface.push(inputs, false);
    EXPECT_EQ(surface.timerInterval(), 100);
    surface.hide();
    EXPECT_FALSE(surface.isTimerRunning()) << "nor does a hidden one";
}

// Where no context can be made (the offscreen platform has no GL), the surface paints the
// sky's ground at once and tells its host a turn after that first paint, once.
TEST(SkyGlSurface, WithoutGlItPaintsTheGroundAndTellsItsHostATurnAfterItsFirstPaint) {
    test::application();
    VirtualClock media;
    HeroSkyGlSurface surface([] { return HeroSky::nightLook; }, media);
    int failures = 0;
    surface.setFailureListener([&] { ++failures; });
    surface.resize(200, 100);
    surface.show();
    SkyInputs dim;
    dim.exposure = 0.5f;
    surface.push(dim, false);
    const QImage ground = surface.grab().toImage();
    EXPECT_EQ(failures, 0) << "not on the paint's path";
    const QColor zenith = QColor::fromRgb(QRgb(HeroSky::nightLook.zenithHex));
    const QColor top = ground.pixelColor(100, 0);
    EXPECT_NEAR(top.red(), zenith.red() / 2, 1) << "at the sky's exposure";
    EXPECT_NEAR(top.blue(), zenith.blue() / 2, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 2000));
    EXPECT_FALSE(surface.hasContext());
    surface.grab();
    test::processEvents(3);
    EXPECT_EQ(failures, 1) << "once";
}

// Frames for what moves over the sky (the guard dot's breath) come at the sky's own rate and
// stop while the sky is hidden, paused or still under Reduce Motion.
TEST_F(SkyViews, TheFallbackGivesFramesAtTheSkysRateWhileShownAndRunning) {
    HeroSkyView sky;
    EXPECT_FALSE(sky.framesRunning()) << "nobody listens";
    sky.setFrameListener([] {});
    EXPECT_FALSE(sky.framesRunning()) << "not shown";
    sky.resize(300, 200);
    sky.show();
    EXPECT_TRUE(sky.framesRunning());
    EXPECT_EQ(sky.frameInterval(), 100) << "ten a second, not sixty";
    SkyInputs paused;
    paused.paused = true;
    sky.setInputs(paused);
    EXPECT_FALSE(sky.framesRunning());
    sky.setInputs(SkyInputs{});
    EXPECT_TRUE(sky.framesRunning());
    sky.hide();
    EXPECT_FALSE(sky.framesRunning());
}

// The painted sky at rest is drawn at the sky's frames only: the backdrop drifts on the view's one
// beat (ten a second), with no clock of its own, and nothing in it asks for another paint from
// its paint (the moon glyph that follows the hour once did, and the window was drawn without end).
TEST_F(SkyViews, ThePaintedSkyAtRestDrawsOnItsFramesOnly) {
    struct PaintCounter final : QObject {
        QWidget* root = nullptr;
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                (watched == root || root->isAncestorOf(static_cast<QWidget*>(watched))))
                ++paints;
            return false;
        }
    };
    QWidget window;
    window.resize(600, 400);
    HeroSkyView sky(HeroSkyView::Options{.heroSkyEnabled = false}, &window);
    sky.resize(600, 400);
    HeroSkyMoonState reading;
    reading.phase = 0.6;
    reading.everMarked = true;
    SkyInputs inputs;
    inputs.reading = reading;
    inputs.aureole = 0.5f;
    sky.setInputs(inputs);
    for (double hour : {12.0, 19.25, 23.5}) {
        SCOPED_TRACE(hour);
        sky.setHourSource([hour] { return hour; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(sky.fallback());
        EXPECT_TRUE(sky.framesRunning()) << "the painted sky drifts";
        EXPECT_EQ(sky.frameInterval(), 100) << "ten frames a second";
        EXPECT_FALSE(sky.fallback()->backdrop().ownTimerRunning()) << "on the sky's one beat";

        // Still (paused, as when its window cannot be seen): nothing is drawn until asked.
        SkyInputs paused = inputs;
        paused.paused = true;
        sky.setInputs(paused);
        EXPECT_FALSE(sky.framesRunning());
        PaintCounter counter;
        counter.root = &sky;
        qApp->installEventFilter(&counter);
        sky.update();
        test::processEvents(3);
        EXPECT_GT(counter.paints, 0) << "a paint asked for comes";
        counter.paints = 0;
        test::processEvents(10);
        qApp->removeEventFilter(&counter);
        EXPECT_EQ(counter.paints, 0) << "and asks for no other";

        sky.setInputs(inputs);
        window.hide();
    }
}

}  // namespace
}  // namespace lumivex::ui
