#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumivex/theme/HeroSky.h"

namespace lumivex::HeroSky {
namespace {

const Size kView{1600, 1000};

SkyHologram hologramWithBars(std::size_t count) {
    SkyHologram h;
    h.pan = 0.25;
    for (std::size_t i = 0; i < count; ++i) h.bars.push_back({static_cast<float>(i % 7), 1, 2, 0});
    return h;
}

TEST(SkyObjects, WithoutAChartOnlyTheWallAndPaneCentreAreSet) {
    SkyScene scene;
    scene.hologram = hologramWithBars(10);  // present, but the moon is not pulled back
    scene.wall = Rect{400, 250, 800, 500};
    scene.wallResolve = 1.7;
    const auto out = objects(kView, Rect{200, 0, 1400, 1000}, scene, false);
    const SkyObjects& o = out.objects;
    EXPECT_EQ(o.flags, (Float4{1, 0, 0, 0.9f}));  // pane centre x 900 ÷ view height 1000
    EXPECT_EQ(o.wall0, (Float4{0.5f, 0.5f, 0.4f, 0.25f}));
    EXPECT_EQ(o.wall1, (Float4{1, 0, 0, 0}));
    for (const Float4* v : {&o.holo0, &o.holo1, &o.nights, &o.hours0, &o.hours1, &o.hours2,
                            &o.cats0, &o.cats1, &o.plane0}) {
        EXPECT_EQ(*v, Float4{});
    }
    ASSERT_EQ(out.usedBars().size(), 1u);
    EXPECT_EQ(out.usedBars()[0], Float4{});

    // Without a wall both wall vectors are zero; under Reduce Motion a wall shows resolved.
    scene.wall.reset();
    EXPECT_EQ(objects(kView, std::nullopt, scene, false).objects.wall1, Float4{});
    scene.wall = Rect{0, 0, 10, 10};
    scene.wallResolve = 0.3;
    const auto calm = objects(kView, std::nullopt, scene, true).objects;
    EXPECT_EQ(calm.wall1, (Float4{1, 0, 0, 0}));
    EXPECT_FLOAT_EQ(calm.flags[0], 0.3f);
    EXPECT_FLOAT_EQ(calm.flags[3], 0.8f);  // the whole view: centre 800 ÷ 1000
}

TEST(SkyObjects, BarsAreCappedAt90AndSetTheAxis) {
    struct Case {
        std::size_t given, kept;
    };
    for (const Case c : {Case{7, 7}, Case{30, 30}, Case{90, 90}, Case{120, 90}, Case{0, 0}}) {
        SkyScene scene;
        scene.pullBack = 0.4;
        scene.hologram = hologramWithBars(c.given);
        if (c.given == 120) scene.hologram->bars[100][0] = 1e6f;  // beyond the kept bars
        const auto out = objects(kView, std::nullopt, scene, false);
        EXPECT_EQ(out.objects.flags[2], static_cast<float>(c.kept)) << c.given;
        EXPECT_FLOAT_EQ(out.objects.flags[1], 0.4f);
        EXPECT_EQ(out.usedBars().size(), std::max<std::size_t>(c.kept, 1)) << c.given;
        const Float4 last = c.kept > 0 ? scene.hologram->bars[c.kept - 1] : Float4{};
        EXPECT_EQ(out.usedBars().back(), last) << c.given;
        const ReviewGrid g = reviewGrid(kView);
        const std::int64_t peak = c.given == 0 ? 0 : std::min<std::int64_t>(6, c.given - 1);
        EXPECT_EQ(out.objects.holo1[2], static_cast<float>(g.barCeiling(peak))) << c.given;
    }
}

TEST(SkyObjects, BadBarHeightsCannotBreakTheAxis) {
    SkyScene scene;
    scene.pullBack = 1;
    scene.hologram = SkyHologram{};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    scene.hologram->bars = {{nan, 0, 0, 0}, {-40, 0, 0, 0}, {inf, 0, 0, 0}};
    const auto out = objects(kView, std::nullopt, scene, false);
    const float ceiling = out.objects.holo1[2];
    EXPECT_TRUE(std::isfinite(ceiling));
    EXPECT_GE(ceiling, 2.0f);
    scene.hologram->bars = {{nan, 0, 0, 0}, {-40, 0, 0, 0}};
    EXPECT_EQ(objects(kView, std::nullopt, scene, false).objects.holo1[2], 2.0f);
}

TEST(SkyObjects, ChartLanes) {
    SkyScene scene;
    scene.pullBack = 2;
    SkyHologram h;
    h.pan = -3;
    h.nightsCounted = 1u << 15;
    h.nightsMarked = (1u << 29) | 0x7FFF;
    h.hours = {0.5f, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 99};  // the 13th never reaches the shader
    h.categories = {1, 2, 3};
    h.bars = {{4, 1, 3, 0}};
    scene.hologram = h;
    const Rect pane{100, 50, 1400, 900};
    const auto o = objects(kView, pane, scene, false).objects;
    EXPECT_EQ(o.flags[1], 1.0f);  // the pull-back stops at 1
    EXPECT_EQ(o.nights, (Float4{0, 1, 0x7FFF, 1 << 14}));
    EXPECT_EQ(o.hours0, (Float4{0.5f, 3, 0, 0}));
    EXPECT_EQ(o.hours2, (Float4{0, 0, 0, 0.25f}));
    EXPECT_EQ(o.cats0, (Float4{1, 2, 3, 0}));
    const ReviewGrid g = reviewGrid(pane.size);
    EXPECT_EQ(o.holo1[0], 0.0f);
    EXPECT_FLOAT_EQ(o.holo1[1], 1.4f);
    EXPECT_EQ(o.holo1[3], 3.0f);  // the hour peak
    EXPECT_FLOAT_EQ(o.cats1[1], 3.0f);
    EXPECT_FLOAT_EQ(o.cats1[2], static_cast<float>((g.chartTop + 50) / 1000));
    EXPECT_FLOAT_EQ(o.cats1[3], static_cast<float>((g.base + 50) / 1000));
    EXPECT_EQ(o.plane0, skyForm(Rect{g.sheet.origin.x + 100, g.sheet.origin.y + 50,
                                     g.sheet.size.width, g.sheet.size.height},
                                kView));
    const Rect plot{g.plotLeft + 100, g.stripCentre + 50, g.rightMargin - g.gutter - g.plotLeft,
                    g.dotsCentre - g.stripCentre};
    EXPECT_EQ(o.holo0, skyForm(plot, kView));

    // Hour bins no higher than 1 leave the hour peak at 1.
    scene.hologram->hours = {0.2f};
    EXPECT_EQ(objects(kView, pane, scene, false).objects.holo1[3], 1.0f);
    // Flattened in buffer order.
    const auto flat = o.flat();
    EXPECT_EQ(flat[5 * 4 + 1], 1.0f);  // nights, lane y
    EXPECT_EQ(flat[11 * 4], o.plane0[0]);
}

TEST(SkyUniforms, OneLiveFrame) {
    SkyFrame f;
    f.drawablePixels = {1960, 1225};
    f.viewPoints = {1440, 900};
    f.time = 12.5;
    f.seed = 750;
    f.cover = 3;
    f.look = dayLook;
    f.moon = HeroSkyMoonState{0.08, true, false};
    f.moonRect = frameMoonRect(std::nullopt, std::nullopt, f.viewPoints, 0, 0);
    f.open = 2;
    f.aureole = -1;
    f.exposure = 1.2f;
    f.haloGain = 0.8f;
    const auto packed = packShelters({{0, 0, 720, 450}}, f.viewPoints, 8);
    f.shelters = packed;
    const HeroSkyUniforms u = skyUniforms(f);

    EXPECT_EQ(u.slots[0], (Float4{1960, 1225, 12.5f, 1}));
    EXPECT_EQ(u.slots[1], (Float4{0, 1, 0, 0}));
    EXPECT_EQ(u.slots[2], (Float4{0x4D / 255.0f, 0x81 / 255.0f, 0xBB / 255.0f, 1}));  // light
    EXPECT_EQ(u.slots[3], (Float4{0xC7 / 255.0f, 0xD9 / 255.0f, 0xE7 / 255.0f, 0.8f}));
    EXPECT_EQ(u.slots[4], (Float4{0, 0, 0, 0.05236f}));
    // The closed moon of 1440 × 900: centre (720, 220.5), radius 126.
    EXPECT_FLOAT_EQ(u.slots[5][0], 0.5f);
    EXPECT_FLOAT_EQ(u.slots[5][1], 220.5f / 900);
    EXPECT_FLOAT_EQ(u.slots[5][2], 126.0f / 900);
    EXPECT_FLOAT_EQ(u.slots[5][3], 0.045f);
    EXPECT_EQ(u.slots[6], (Float4{0, 1, 0, 0}));
    EXPECT_EQ(u.slots[7], (Float4{1.2f, 0, 750, 0}));
    EXPECT_EQ(u.slots[8], f.shelters[0]);
    for (std::size_t i = 9; i < 12; ++i) EXPECT_EQ(u.slots[i], HeroSkyUniforms::unusedShelter);

    f.look = nightLook;
    f.reduceMotion = true;
    f.moon.fullMonth = true;
    const std::vector<Float4> six(6, Float4{0, 0, 0.5f, 0.5f});
    f.shelters = six;
    const HeroSkyUniforms night = skyUniforms(f);
    EXPECT_EQ(night.slots[2][3], 0);  // dark
    EXPECT_EQ(night.slots[7][3], 1);
    EXPECT_EQ(night.slots[6][2], 1);
    EXPECT_EQ(night.slots[11], (Float4{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(night.flat()[7 * 4 + 3], 1.0f);
}

TEST(SkyUniforms, MoonRectangleOfAFrame) {
    const Size view{1440, 900};
    const Rect fixed{10, 20, 30, 30};
    EXPECT_EQ(frameMoonRect(fixed, Rect{300, 0, 1140, 900}, view, 1, 1), fixed);
    // A pane right of the view's edge opens the moon in its leading-inset form, moved by the pane.
    const Rect pane{300, 40, 1140, 860};
    const Rect open = frameMoonRect(std::nullopt, pane, view, 1, 0);
    const Rect expected = openMoonRect(pane.size, 300);
    EXPECT_DOUBLE_EQ(open.origin.x, expected.origin.x + 300);
    EXPECT_DOUBLE_EQ(open.origin.y, expected.origin.y + 40);
    EXPECT_DOUBLE_EQ(open.origin.x, 320);  // 20 pt from the pane's edge
}

TEST(SkyUniforms, StillMoonImage) {
    EXPECT_EQ(moonGlyphSide(36, 2), 72);
    EXPECT_EQ(moonGlyphSide(0.5, 2), 2);
    EXPECT_EQ(moonGlyphSide(std::nan(""), 2), 2);

    const HeroSkyUniforms u = moonGlyphUniforms(HeroSkyMoonState{1, true, true}, duskLook, 36, 2);
    EXPECT_EQ(u.slots[0], (Float4{72, 72, 21, 0.66f}));
    EXPECT_EQ(u.slots[2][3], 0);  // dusk counts as dark
    EXPECT_EQ(u.slots[3][3], 1);
    EXPECT_EQ(u.slots[4][3], 0);
    EXPECT_EQ(u.slots[5], (Float4{0.5f, 0.5f, 17.0f / 36, 1}));
    EXPECT_EQ(u.slots[6], (Float4{0, 1, 1, 0}));
    EXPECT_EQ(u.slots[7], (Float4{1, 1, 0.37f, 1}));
    for (std::size_t i = 8; i < 12; ++i) EXPECT_EQ(u.slots[i], HeroSkyUniforms::unusedShelter);

    // A moon never lit is drawn dark; a glyph under 2 points has no negative radius.
    const HeroSkyUniforms dark = moonGlyphUniforms(HeroSkyMoonState{}, nightLook, 0.5, 2);
    EXPECT_EQ(dark.slots[5][3], 0);
    EXPECT_EQ(dark.slots[6][1], 0);
    EXPECT_EQ(dark.slots[5][2], 0);
    EXPECT_EQ(dark.slots[0][0], 2);
}

TEST(SkyPalette, FlatInBufferOrder) {
    const auto flat = SkyPalette::dusk.flat();
    EXPECT_EQ(flat[0], 0.99f);
    EXPECT_EQ(flat[20], 0.62f);
    EXPECT_EQ(flat[21], 4.2f);
}

}  // namespace
}  // namespace lumivex::HeroSky
