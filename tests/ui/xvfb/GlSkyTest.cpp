#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "lumivex/platform/time/Clock.h"
#include "lumivex/ui/sky/HeroSkyGlSurface.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "lumivex/ui/sky/MoonStillImage.h"
#include "lumivex/ui/sky/SkyClock.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"
#include "lumivex/ui/sky/SkyRenderThread.h"
#include "ui/UiTestSupport.h"

// The sky drawn by GL, on a virtual X server with Mesa's software renderer.

namespace lumivex::ui {
namespace {

// How long a frame of the software GL driver may take: its first program is compiled on the
// render thread, which on a loaded machine under the sanitizers takes well over half a minute.
constexpr int kGlWaitMs = 120000;

// Waits for a surface's first frame to reach the screen; the frames are drawn on a thread of
// their own, the first one (the program's compilation in software) taking a while.
bool firstFrameShown(const HeroSkyGlSurface* surface) {
    return QTest::qWaitFor([&] { return surface && !surface->shownImage().isNull(); }, kGlWaitMs);
}

// The still moon image for `key`, drawn on its thread; none when none could be.
std::optional<QImage> stillMoon(const MoonStillKey& key) {
    MoonStillImage::forgetKept();
    MoonStillImage still(key, [](const QImage&) {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !still.arriving(); }, kGlWaitMs))
        << "the still moon never came";
    return still.image();
}

class GlSky : public ::testing::Test {
  protected:
    void SetUp() override {
        test::application();
        if (!SkyGlRenderer::available()) {
            if (std::getenv("LUMIVEX_EXPECT_GL")) FAIL() << "GL cannot draw the sky here";
            GTEST_SKIP() << "no GL context on this platform";
        }
    }
    // The render threads of the skies let go during the test end while the application lives;
    // the test's renderer and target go first, on their context.
    void TearDown() override {
        if (target_) target_->release();
        target_.reset();
        renderer_.reset();
        if (context_ && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
        SkyRenderThread::joinRetired();
    }

    // A renderer drawing into a target of `pixels`, bound, on a context in the sky's format
    // current on an offscreen surface until the test ends.
    void startDrawing(QSize pixels) {
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(SkyGlRenderer::surfaceFormat());
        surface_->create();
        context_ = std::make_unique<QOpenGLContext>();
        context_->setFormat(SkyGlRenderer::surfaceFormat());
        ASSERT_TRUE(context_->create());
        ASSERT_TRUE(context_->makeCurrent(surface_.get()));
        renderer_ = SkyGlRenderer::create();
        ASSERT_NE(renderer_, nullptr);
        target_ = std::make_unique<QOpenGLFramebufferObject>(pixels);
        ASSERT_TRUE(target_->bind());
    }

    // The pixels of the target after it is cleared to magenta and `draw` has drawn into it.
    template <typename Draw>
    QImage drawn(Draw&& draw) {
        renderer_->gl().glClearColor(1, 0, 1, 1);
        renderer_->gl().glClear(GL_COLOR_BUFFER_BIT);
        draw();
        return target_->toImage();
    }

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<SkyGlRenderer> renderer_;
    std::unique_ptr<QOpenGLFramebufferObject> target_;
};

TEST_F(GlSky, TheFourInputsReachTheProgramInTheirDocumentedOrder) {
    ASSERT_NO_FATAL_FAILURE(startDrawing(QSize(8, 8)));
    auto& renderer = renderer_;
    SkyBuffers buffers;
    for (std::size_t i = 0; i < 12; ++i)
        for (std::size_t j = 0; j < 4; ++j) buffers.uniforms.slots[i][j] = float(i * 4 + j) + 0.25f;
    buffers.objects.objects.flags = {1, 0.5f, 3, 0.75f};
    buffers.objects.objects.plane0 = {11, 12, 13, 14};
    buffers.objects.bars[0] = {1, 2, 3, 4};
    buffers.objects.bars[1] = {5, 6, 7, 8};
    buffers.objects.bars[2] = {9, 10, 11, 12};
    buffers.objects.barCount = 3;
    buffers.palette = HeroSky::duskLook.palette;
    renderer->drawWhole(buffers, QSize(8, 8));

    auto read = [&](const char* name) {
        std::array<float, 4> v{};
        renderer->gl().glGetUniformfv(renderer->programId(), renderer->location(name), v.data());
        return v;
    };
    EXPECT_EQ(read("uSky[0]"), buffers.uniforms.slots[0]);
    EXPECT_EQ(read("uSky[5]"), buffers.uniforms.slots[5]);
    EXPECT_EQ(read("uSky[11]"), buffers.uniforms.slots[11]);
    EXPECT_EQ(read("uObjects[0]"), buffers.objects.objects.flags);
    EXPECT_EQ(read("uObjects[11]"), buffers.objects.objects.plane0);
    EXPECT_EQ(read("uBars[2]"), (std::array<float, 4>{9, 10, 11, 12}));
    EXPECT_EQ(read("uPalette[2]"), HeroSky::duskLook.palette.moonLit);
    EXPECT_EQ(read("uPalette[5]"), HeroSky::duskLook.palette.shape);
}

namespace {
// How far two images of one size differ: the largest difference of a channel, the mean of the
// pixels' largest differences, and the number of pixels that differ.
struct Difference {
    int worst = 0;
    double mean = 0;
    int differing = 0;
};

Difference difference(const QImage& a, const QImage& b) {
    Difference out;
    long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                    std::abs(p.blue() - q.blue())});
            out.worst = std::max(out.worst, d);
            total += d;
            if (d > 0) ++out.differing;
        }
    }
    out.mean = double(total) / std::max(1, a.width() * a.height());
    return out;
}
// The pixels of stars in a sky: those well above the mean of their four neighbours, which the
// clouds and the gradient never are.
std::vector<QPoint> starPixels(const QImage& image) {
    std::vector<QPoint> found;
    auto level = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::max({c.red(), c.green(), c.blue()});
    };
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            const int around =
                (level(x - 1, y) + level(x + 1, y) + level(x, y - 1) + level(x, y + 1)) / 4;
            if (level(x, y) > around + 24) found.emplace_back(x, y);
        }
    }
    return found;
}
}  // namespace

// A frame is drawn by smaller programs than the whole one: on a GPU, a frame without the wall
// and the chart by a program without them, with the moon's square drawn over it with the disc;
// in software, in two layers. Drawn in parts, and in layers of one size, its pixels are those
// of the whole program (but for the grain's pattern in layers), by night (stars) and by day, with
// the moon whole, at the frame's edge or off it, under a shelter, and with the wall. With the soft
// layer drawn at a third of the size each way and scaled up, the sky reads the same: the clouds'
// curves are followed in straight steps between the layer's pixels, which moves a pixel by half a
// level on the mean and by 11 levels at most at the edge of a cloud (of 255, in these frames); a
// layer upside down, or without its clouds or its glow, differs by far more.
TEST_F(GlSky, AFrameDrawnInPartsOrLayersHasThePixelsOfTheWholeProgram) {
    const QSize pixels(240, 150);
    ASSERT_NO_FATAL_FAILURE(startDrawing(pixels));
    auto& renderer = renderer_;
    struct Case {
        const char* name;
        double hour;
        std::optional<Rect> moon;
        std::vector<Float4> shelters;
        bool wall = false;
    };
    const Case cases[] = {
        {"night", 23, std::nullopt, {}},
        {"day", 12, std::nullopt, {}},
        {"moon at the left edge", 22, Rect(-30, 40, 90, 90), {}},
        {"moon off the frame", 1, Rect(600, 40, 90, 90), {}},
        {"moon under a shelter", 2, Rect(200, 100, 120, 120), {{0.3f, 0.2f, 0.8f, 0.7f}}},
        {"the wall over the moon", 21, Rect(200, 100, 120, 120), {}, true},
    };
    const Size points{480, 300};
    for (const Case& c : cases) {
        VirtualClock media;
        SkyState sky(media);
        sky.setMoon(HeroSkyMoonState{0.6, true, false});
        sky.setMoonFrame(c.moon);
        sky.setShelters(c.shelters);
        media.advance(40);
        SkyBuffers frame = sky.frame(points, Size{240, 150}, HeroSky::look(c.hour));
        if (c.wall) {
            frame.objects.objects.wall0 = {0.5f, 0.45f, 0.35f, 0.25f};
            frame.objects.objects.wall1 = {1, 0, 0, 0};
        }
        const QImage whole = drawn([&] { renderer->drawWhole(frame, pixels); });
        const QImage parts = drawn([&] { renderer->drawInParts(frame, pixels); });
        const Difference inParts = difference(whole, parts);
        EXPECT_LE(inParts.worst, 1) << c.name << ": " << inParts.differing << " pixels differ";

        const QImage sameSize =
            drawn([&] { ASSERT_TRUE(renderer->drawLayered(frame, pixels, 1)); });
        const Difference layered = difference(whole, sameSize);
        // The grain's pattern is another in layers: half a level either way, each.
        EXPECT_LE(layered.worst, 2)
            << c.name << " in layers: " << layered.differing << " pixels differ";

        const QImage small = drawn([&] {
            ASSERT_TRUE(renderer->drawLayered(frame, pixels, SkyGlRenderer::kSoftLayerDivisor));
        });
        const Difference scaled = difference(whole, small);
        EXPECT_LE(scaled.mean, 1.0) << c.name << ", the soft layer small";
        EXPECT_LE(scaled.worst, 16) << c.name << ", the soft layer small";
    }
}

// The stars by night at the size of the main window's sky in software: drawn apart in layers, each
// in its cell, they light the very pixels the whole program lights, as brightly. A star is a pixel
// well above the mean of its four neighbours; the clouds and the gradient never are.
TEST_F(GlSky, TheStarsInLayersLightThePixelsOfTheWholeProgram) {
    const QSize pixels(550, 380);
    ASSERT_NO_FATAL_FAILURE(startDrawing(pixels));
    auto& renderer = renderer_;
    for (const double seconds : {40.0, 1234.5}) {
        VirtualClock media;
        SkyState sky(media);
        sky.setMoon(HeroSkyMoonState{0.6, true, false});
        sky.setMoonFrame(Rect(900, 40, 90, 90));
        media.advance(seconds);
        const SkyBuffers frame = sky.frame(Size{1100, 760}, Size{550, 380}, HeroSky::look(23));
        // Layered first, as a view's first frame is: nothing drawn before sets up the state.
        const QImage layered = drawn([&] { ASSERT_TRUE(renderer->drawLayered(frame, pixels, 1)); });
        const QImage whole = drawn([&] { renderer->drawWhole(frame, pixels); });
        EXPECT_GE(starPixels(whole).size(), 100u) << "a night with stars";
        const Difference apart = difference(whole, layered);
        // Added over the sharp layer, a star's light is rounded once more: a level at most.
        EXPECT_LE(apart.worst, 2) << seconds << " s: " << apart.differing << " pixels differ";
    }
}

// At rest the soft layer of a frame that differs from the one before only by the clouds' beat is
// shown again, once, and the next frame draws it anew; a frame that changed anything else, a beat
// too late or a clock set back draws it. Shown again, the frame reads as one drawn whole: the
// clouds are a tenth of a second behind, well under a pixel.
TEST_F(GlSky, AtRestTheSoftLayerIsDrawnForEveryOtherFrame) {
    const QSize pixels(550, 380);
    ASSERT_NO_FATAL_FAILURE(startDrawing(pixels));
    auto& renderer = renderer_;
    auto& target = *target_;
    const Size points{1100, 760};
    const Size drawable{550, 380};
    // Each sky on a clock of its own: the shared one never goes back.
    VirtualClock media;
    SkyClock clock;
    SkyState sky(media, clock);
    sky.setMoon(HeroSkyMoonState{0.6, true, false});
    media.advance(40);
    const auto look = HeroSky::look(23);
    auto draw = [&](const SkyBuffers& frame) {
        const int before = renderer->softLayersDrawn();
        EXPECT_TRUE(renderer->drawLayered(frame, pixels, SkyGlRenderer::kSoftLayerDivisor));
        return renderer->softLayersDrawn() > before;
    };
    struct Step {
        const char* name;
        double advance;
        std::optional<Rect> moon;
        bool drawsSoft;
    };
    const Step steps[] = {
        {"the first frame", 0, std::nullopt, true},
        {"a beat later", 0.1, std::nullopt, false},
        {"the beat after", 0.1, std::nullopt, true},
        {"a beat later again", 0.1, std::nullopt, false},
        {"the moon moved", 0.1, Rect(300, 60, 90, 90), true},
        {"at rest again", 0.1, Rect(300, 60, 90, 90), false},
        {"the beat after that", 0.1, Rect(300, 60, 90, 90), true},
        {"half a second later", 0.5, Rect(300, 60, 90, 90), true},
    };
    for (const Step& step : steps) {
        media.advance(step.advance);
        sky.setMoonFrame(step.moon);
        EXPECT_EQ(draw(sky.frame(points, drawable, look)), step.drawsSoft) << step.name;
    }

    // Shown again, against the same frame drawn with a soft layer of its own.
    VirtualClock earlier;
    SkyClock heldClock;
    SkyState held(earlier, heldClock);
    held.setMoon(HeroSkyMoonState{0.6, true, false});
    earlier.advance(100);
    EXPECT_TRUE(draw(held.frame(points, drawable, look)));
    earlier.advance(0.1);
    const SkyBuffers next = held.frame(points, drawable, look);
    EXPECT_FALSE(draw(next));
    const QImage shownAgain = target.toImage();
    EXPECT_TRUE(renderer->drawLayered(next, pixels, 1));  // another size: drawn anew
    EXPECT_TRUE(renderer->drawLayered(next, pixels, SkyGlRenderer::kSoftLayerDivisor));
    const Difference behind = difference(target.toImage(), shownAgain);
    EXPECT_LE(behind.mean, 0.5);
    EXPECT_LE(behind.worst, 8) << behind.differing << " pixels differ";

    // A clock set back draws the layer anew.
    SkyClock backClock;
    SkyState back(earlier, backClock);
    back.setMoon(HeroSkyMoonState{0.6, true, false});
    EXPECT_TRUE(draw(back.frame(points, drawable, look)));
}

TEST_F(GlSky, TheStillMoonImageHasTheAskedSizeAndShowsAMoonNeverLitDark) {
    const auto lit =
        stillMoon(MoonStillKey{HeroSkyMoonState{1.0, true, true}, HeroSky::nightLook, 36, 2});
    ASSERT_TRUE(lit.has_value());
    EXPECT_EQ(lit->size(), QSize(72, 72));
    EXPECT_DOUBLE_EQ(lit->devicePixelRatio(), 2.0);
    EXPECT_EQ(lit->deviceIndependentSize(), QSizeF(36, 36));
    const auto tiny = stillMoon(MoonStillKey{HeroSkyMoonState{}, HeroSky::nightLook, 0.5, 2});
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(tiny->size(), QSize(2, 2));

    const auto dark =
        stillMoon(MoonStillKey{HeroSkyMoonState{0.7, false, false}, HeroSky::nightLook, 36, 2});
    ASSERT_TRUE(dark.has_value());
    const QColor litCentre = lit->pixelColor(36, 36);
    const QColor darkCentre = dark->pixelColor(36, 36);
    EXPECT_GT(litCentre.alpha(), 200) << "the moon fills its image";
    EXPECT_EQ(lit->pixelColor(0, 0).alpha(), 0) << "and only the moon";
    EXPECT_GT(litCentre.lightness(), darkCentre.lightness() + 60);
}

// The still moon is drawn on a thread of its own: asking for it returns at once, with the image
// still to come; it arrives on the asking thread. The last image is kept, so the next view asking
// for the same moon has it at once; one that goes before its image has come hears nothing.
TEST_F(GlSky, TheStillMoonComesFromAThreadOfItsOwnAndTheLastIsKept) {
    MoonStillImage::forgetKept();
    const MoonStillKey key{HeroSkyMoonState{0.6, true, false}, HeroSky::dayLook, 36, 1};
    int gone = 0;
    auto early = std::make_unique<MoonStillImage>(key, [&](const QImage&) { ++gone; });
    EXPECT_TRUE(early->arriving());
    early.reset();

    int arrived = 0;
    QImage image;
    MoonStillImage first(key, [&](const QImage& drawn) {
        ++arrived;
        image = drawn;
    });
    EXPECT_TRUE(first.arriving()) << "nothing drawn on the asking thread";
    EXPECT_FALSE(first.image());
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived > 0; }, kGlWaitMs));
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(first.arriving());
    ASSERT_TRUE(first.image());
    EXPECT_EQ(image.size(), QSize(36, 36));
    EXPECT_GT(image.pixelColor(18, 18).alpha(), 200);

    MoonStillImage again(key, [&](const QImage&) { ++arrived; });
    EXPECT_FALSE(again.arriving());
    ASSERT_TRUE(again.image());
    EXPECT_EQ(again.image()->cacheKey(), image.cacheKey());

    MoonStillImage night(MoonStillKey{key.moon, HeroSky::nightLook, 36, 1},
                         [&](const QImage&) { ++arrived; });
    EXPECT_TRUE(night.arriving()) << "another look is drawn anew";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !night.arriving(); }, kGlWaitMs));
    EXPECT_EQ(arrived, 2);
    EXPECT_EQ(gone, 0);
}

// The main window's sky by night, drawn on its own thread as the app draws it, has its stars
// (once its exposure has come up: a frame drawn while the sky fades in shows them faintly).
TEST_F(GlSky, TheMainWindowsSkyByNightHasItsStars) {
    QWidget window;
    HeroSkyView sky(&window);
    ASSERT_TRUE(sky.usesGl());
    sky.setHourSource([] { return 23.0; });
    SkyInputs inputs;
    inputs.reading = HeroSkyMoonState{0.5, true, false};
    sky.setInputs(inputs);
    window.resize(1100, 760);
    sky.resize(1100, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sky.glSurface(); }, 10000));
    ASSERT_TRUE(firstFrameShown(sky.glSurface()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return starPixels(sky.glSurface()->lastImage()).size() >= 100; }, kGlWaitMs))
        << starPixels(sky.glSurface()->lastImage()).size() << " star pixels";
}

// One frame of the live sky per band of the day, as the widget paints it: upright (the top of
// the sky is the look's zenith) and filling the widget, though software draws it at half size.
TEST_F(GlSky, EachBandOfTheDayDrawsItsZenith) {
    struct Band {
        double hour;
        const char* name;
    };
    for (const Band band : {Band{0, "night"}, Band{6.5, "dawn"}, Band{12, "day"},
                            Band{18.5, "dusk"}, Band{22, "late night"}}) {
        QWidget window;
        HeroSkyView sky(&window);
        ASSERT_TRUE(sky.usesGl());
        sky.setHourSource([h = band.hour] { return h; });
        SkyInputs inputs;
        inputs.reading = HeroSkyMoonState{0.5, true, false};
        sky.setInputs(inputs);
        window.resize(480, 300);
        sky.resize(480, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sky.glSurface(); }, 10000));
        ASSERT_TRUE(firstFrameShown(sky.glSurface()));
        const QImage frame = sky.glSurface()->grab().toImage();
        ASSERT_EQ(frame.size(), QSize(480, 300));
        EXPECT_EQ(sky.glSurface()->lastImage().size(), QSize(240, 150)) << "a quarter of the area";
        EXPECT_EQ(sky.glSurface()->shownImage().size(), QSize(480, 300)) << "shown at 1:1";
        const HeroSky::Look look = HeroSky::look(band.hour);
        // The median colour of the top rows between x0 and x1.
        auto topColour = [&](int x0, int x1) {
            std::vector<int> reds, greens, blues;
            for (int x = x0; x < x1; x += 2) {
                for (int y = 0; y < 3; ++y) {
                    const QColor c = frame.pixelColor(x, y);
                    reds.push_back(c.red());
                    greens.push_back(c.green());
                    blues.push_back(c.blue());
                }
            }
            auto median = [](std::vector<int> v) {
                std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
                return v[v.size() / 2];
            };
            return std::array<int, 3>{median(reds), median(greens), median(blues)};
        };
        const int tolerance = 6;
        for (const auto& colour : {topColour(4, frame.width() / 4),
                                   topColour(frame.width() * 3 / 4, frame.width() - 4)}) {
            EXPECT_NEAR(colour[0], int((look.zenithHex >> 16) & 0xFF), tolerance) << band.name;
            EXPECT_NEAR(colour[1], int((look.zenithHex >> 8) & 0xFF), tolerance) << band.name;
            EXPECT_NEAR(colour[2], int(look.zenithHex & 0xFF), tolerance) << band.name;
        }
    }
}

// The window's first paint does not wait for GL: the sky paints its ground at once and makes
// its context a turn later, then paints its frames.
TEST_F(GlSky, TheFirstPaintShowsTheGroundAndTheContextComesATurnLater) {
    QWidget window;
    window.resize(320, 200);
    VirtualClock media;
    HeroSkyGlSurface surface([] { return HeroSky::dayLook; }, media, &window);
    surface.resize(320, 200);
    window.show();
    const QImage ground = surface.grab().toImage();
    EXPECT_FALSE(surface.hasContext()) << "not on the first paint's path";
    EXPECT_EQ(ground.pixelColor(160, 0).rgb(),
              QColor::fromRgb(QRgb(HeroSky::dayLook.zenithHex)).rgb());
    ASSERT_TRUE(firstFrameShown(&surface));
    EXPECT_TRUE(surface.hasRenderer());
    EXPECT_EQ(surface.drawsOnItsOwnThread(), QOpenGLContext::supportsThreadedOpenGL());
    if (std::getenv("LUMIVEX_EXPECT_GL")) {
        EXPECT_TRUE(surface.drawsOnItsOwnThread()) << "Mesa's GLX draws on other threads";
    }
    const QImage frame = surface.grab().toImage();
    EXPECT_NE(frame, ground) << "the sky itself";

    // A control over the sky repainting, or the whole window drawn again (exposed, or a check
    // of the screen's pixels), shows the last frame again, at the moment it was drawn: only the
    // sky's beat or a changed value draws anew. (Paused, so no frame of its own comes between.)
    SkyInputs paused;
    paused.paused = true;
    surface.push(paused, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface.framePending(); }, kGlWaitMs));
    test::processEvents(3);
    ASSERT_FALSE(surface.isTimerRunning());
    const qint64 last = surface.lastImage().cacheKey();
    const QImage shown = surface.grab().toImage();
    media.advance(30);
    surface.repaint(QRect(10, 10, 20, 20));
    EXPECT_EQ(surface.lastImage().cacheKey(), last);
    surface.repaint();
    EXPECT_EQ(surface.lastImage().cacheKey(), last);
    EXPECT_EQ(surface.grab().toImage(), shown) << "the same pixels";
    paused.cover = 0.2f;
    surface.push(paused, false);
    EXPECT_TRUE(surface.framePending()) << "asked of the render thread";
    surface.repaint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !surface.framePending(); }, kGlWaitMs));
    EXPECT_NE(surface.lastImage().cacheKey(), last) << "a changed value is drawn while paused";
    EXPECT_NE(surface.grab().toImage(), shown);
}

// The frames come from the render thread: a frame asked while another is being drawn replaces
// the one waiting, so the thread never falls behind the sky's beat, and what it finishes last
// is what was asked last.
TEST_F(GlSky, AFrameAskedWhileOneIsDrawnReplacesTheOneWaiting) {
    if (!QOpenGLContext::supportsThreadedOpenGL()) GTEST_SKIP() << "no GL on other threads";
    QOffscreenSurface surface;
    ASSERT_TRUE(SkyGlRenderer::prepareSurface(surface));
    std::mutex lock;
    std::condition_variable wake;
    bool started = false;
    bool ok = false;
    bool holding = true;
    std::vector<std::uint64_t> drawn;
    SkyRenderThread* self = nullptr;
    SkyRenderThread thread(surface, true,
                           {.started =
                                [&](bool made, bool) {
                                    const std::lock_guard hold(lock);
                                    started = true;
                                    ok = made;
                                    wake.notify_all();
                                },
                            .finished =
                                [&] {
                                    // On the render thread: the first frame holds it until three
                                    // more are asked.
                                    auto frame = self->take();
                                    std::unique_lock hold(lock);
                                    if (frame) drawn.push_back(frame->serial);
                                    wake.notify_all();
                                    wake.wait(hold, [&] { return !holding; });
                                }});
    self = &thread;
    // However the test ends, the render thread is let go before it is joined.
    const std::shared_ptr<void> release(nullptr, [&](void*) {
        {
            const std::lock_guard hold(lock);
            holding = false;
        }
        wake.notify_all();
    });
    thread.start();
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(wake.wait_for(hold, std::chrono::seconds(30), [&] { return started; }));
    }
    ASSERT_TRUE(ok);
    VirtualClock media;
    SkyState sky(media);
    auto job = [&](std::uint64_t serial) {
        SkyFrameJob j;
        j.buffers = sky.frame(Size{64, 40}, Size{64, 40}, HeroSky::nightLook);
        j.pixels = QSize(64, 40);
        j.full = QSize(128, 80);
        j.scale = 2;
        j.serial = serial;
        return j;
    };
    thread.request(job(1));
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(wake.wait_for(hold, std::chrono::seconds(30), [&] { return !drawn.empty(); }));
    }
    thread.request(job(2));
    thread.request(job(3));
    thread.request(job(4));
    {
        const std::lock_guard hold(lock);
        holding = false;
    }
    wake.notify_all();
    thread.waitUntilDrawn();
    std::unique_lock hold(lock);
    wake.wait_for(hold, std::chrono::seconds(30), [&] { return drawn.size() >= 2; });
    EXPECT_EQ(drawn, (std::vector<std::uint64_t>{1, 4})) << "the two between were never drawn";
}

// A sky destroyed while a frame is being drawn for it, or while its program is being built, lets
// its thread go without waiting: the thread stops after what it is drawing and lets its context
// go there; nothing is delivered to the widget (the sanitizers watch the rest).
TEST_F(GlSky, ASkyDestroyedWithAFrameInFlightGoesCleanly) {
    QWidget window;
    window.resize(320, 200);
    VirtualClock media;
    auto* surface = new HeroSkyGlSurface([] { return HeroSky::nightLook; }, media, &window);
    surface->resize(320, 200);
    window.show();
    ASSERT_TRUE(firstFrameShown(surface));
    for (int i = 0; i < 3; ++i) {
        SkyInputs inputs;
        inputs.cover = 0.1f * float(i + 1);
        surface->push(inputs, false);
        surface->redraw();
    }
    EXPECT_TRUE(surface->framePending());
    delete surface;
    test::processEvents(5);

    // One let go while its thread still builds the program: the thread finishes on its own.
    auto* early = new HeroSkyGlSurface([] { return HeroSky::nightLook; }, media, &window);
    early->resize(320, 200);
    early->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return early->hasContext(); }, 10000));
    delete early;
    test::processEvents(5);
    SkyRenderThread::joinRetired();
}

// A hidden sky asks for no frames and shows none: its timer stops, and a frame finished as it
// was hidden is the last it shows.
TEST_F(GlSky, AHiddenSkyDrawsNoFrames) {
    QWidget window;
    window.resize(320, 200);
    VirtualClock media;
    HeroSkyGlSurface surface([] { return HeroSky::nightLook; }, media, &window);
    surface.resize(320, 200);
    window.show();
    ASSERT_TRUE(firstFrameShown(&surface));
    window.hide();
    EXPECT_FALSE(surface.isTimerRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface.framePending(); }, kGlWaitMs));
    // The frame finished as it was hidden reaches the surface through the loop.
    test::processEvents(5);
    const qint64 last = surface.lastImage().cacheKey();
    media.advance(5);
    surface.redraw();
    test::processEvents(10);
    EXPECT_FALSE(surface.framePending()) << "nothing asked";
    EXPECT_EQ(surface.lastImage().cacheKey(), last);
}

// Closing a window lets its GL surface go with everything it drew with; showing it again makes
// a new one that takes up the old one's state and draws. Nothing ticks while it is closed.
TEST_F(GlSky, AHiddenSkyLetsItsSurfaceGoAndAShownOneDrawsAgain) {
    QWidget window;
    HeroSkyView sky(&window);
    ASSERT_TRUE(sky.usesGl());
    SkyInputs inputs;
    inputs.open = 1;
    sky.setInputs(inputs);
    window.resize(320, 200);
    sky.resize(320, 200);
    window.show();
    QPointer<HeroSkyGlSurface> first = sky.glSurface();
    ASSERT_TRUE(first);
    EXPECT_TRUE(sky.framesRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && first->hasRenderer(); }, kGlWaitMs));

    window.hide();
    test::processEvents(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sky.glSurface());
    EXPECT_FALSE(first) << "the surface and its context are gone";
    EXPECT_FALSE(sky.framesRunning());
    EXPECT_TRUE(sky.usesGl()) << "the form stays the GL sky";

    window.show();
    ASSERT_TRUE(sky.glSurface());
    EXPECT_TRUE(sky.framesRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sky.glSurface()->hasRenderer(); }, kGlWaitMs));
    EXPECT_TRUE(firstFrameShown(sky.glSurface())) << "it draws";
}

// A minimised window draws nothing: its sky lets the GL surface go as a closed one does (the
// driver's memory then goes back), and comes back whole, drawing, when the window is restored.
TEST_F(GlSky, AMinimisedSkyLetsItsSurfaceGoAndDrawsAgainWhenRestored) {
    QWidget window;
    HeroSkyView sky(&window);
    ASSERT_TRUE(sky.usesGl());
    window.resize(320, 200);
    sky.resize(320, 200);
    window.show();
    QPointer<HeroSkyGlSurface> first = sky.glSurface();
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && first->hasRenderer(); }, kGlWaitMs));

    window.showMinimized();
    test::processEvents(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sky.glSurface());
    EXPECT_FALSE(first) << "the surface and its context are gone";
    EXPECT_FALSE(sky.framesRunning());

    window.showNormal();
    test::processEvents(2);
    ASSERT_TRUE(sky.glSurface());
    EXPECT_TRUE(sky.framesRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sky.glSurface()->hasRenderer(); }, kGlWaitMs));
    EXPECT_TRUE(firstFrameShown(sky.glSurface())) << "it draws";
    EXPECT_EQ(sky.glSurface()->geometry(), sky.rect()) << "over the whole view";
}

// The door's sky comes a frame after the first paint: that paint has no sky to wait for.
TEST_F(GlSky, ASkyThatArrivesAFrameLaterIsHeldUntilTheFirstPaint) {
    QWidget window;
    HeroSkyView::Options options;
    options.arriveAFrameLater = true;
    HeroSkyView sky(options, &window);
    ASSERT_TRUE(sky.usesGl());
    window.resize(320, 200);
    sky.resize(320, 200);
    window.show();
    ASSERT_TRUE(sky.glSurface());
    EXPECT_FALSE(sky.glSurface()->isVisible()) << "not before the first paint";
    // The first paint comes when the window server asks for it, which a busy machine delays.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sky.glSurface()->isVisible(); }, 10000));
}

}  // namespace
}  // namespace lumivex::ui
