#include "lumivex/ui/look/SkyHalo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "lumivex/theme/SkyLook.h"
#include "lumivex/theme/Theme.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "ui/StrokeContrast.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

using test::contrastRatio;
using test::strokeContrast;

Theme::Appearance appearanceAt(double hour) {
    return HeroSky::isLight(HeroSky::look(hour)) ? Theme::Appearance::light
                                                 : Theme::Appearance::dark;
}

// The sky at its hardest behind text: the noon zenith's mid-blue, a lit cloud at night.
QColor hardestSky(double hour) {
    const HeroSky::Look look = HeroSky::look(hour);
    if (HeroSky::isLight(look)) return toQColor(look.zenithHex);
    const auto& lit = look.palette.cloudLit;
    return QColor(QColor::fromRgbF(lit[0], lit[1], lit[2]).rgb());
}

// A patch of sky with one line of secondary text on it, as Home's caption sits.
struct SkyPatch {
    explicit SkyPatch(double hour, Theme::ThemeColor role = Theme::textTer) {
        sky.setFixedSize(360, 60);
        sky.setAutoFillBackground(true);
        QPalette palette = sky.palette();
        palette.setColor(QPalette::Window, hardestSky(hour));
        sky.setPalette(palette);
        setAppearance(&sky, appearanceAt(hour));
        ink = resolve(role, appearanceAt(hour));
        label = new QLabel(QStringLiteral("Click the moon to choose a Focus"), &sky);
        label->setTextFormat(Qt::PlainText);
        label->setFont(toQFont(Theme::Sans::footnote));
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, ink);
        label->setPalette(lp);
        label->setGeometry(20, 14, 320, 32);
        label->setAlignment(Qt::AlignCenter);
    }
    QImage picture() {
        sky.show();
        test::processEvents();
        return sky.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRect textArea() const { return label->geometry(); }

    bool app = (test::application(), true);
    QWidget sky;
    QLabel* label = nullptr;
    QColor ink;
};

TEST(SkyHalo, TheHaloIsTheSkysFarColourAndStandsFarFromEveryInkAtNoonAndAtNight) {
    test::application();
    for (const double hour : {12.0, 22.0}) {
        SCOPED_TRACE(hour);
        const Theme::Appearance appearance = appearanceAt(hour);
        EXPECT_EQ(appearance, hour == 12 ? Theme::Appearance::light : Theme::Appearance::dark);
        for (const auto& role : {Theme::textPri, Theme::textSec, Theme::textTer, Theme::moveCore}) {
            const QColor ink = resolve(role, appearance);
            const QColor halo = SkyHalo::colorFor(ink);
            EXPECT_EQ(halo, toQColor(HeroSky::look(hour).horizonHex)) << ink.name().toStdString();
            EXPECT_GE(contrastRatio(ink, halo), 7.0) << ink.name().toStdString();
        }
    }
    // Full around the strokes, gone a few pixels out.
    EXPECT_GE(SkyHalo::strengthAt(1), 0.95);
    EXPECT_GE(SkyHalo::strengthAt(3), 0.8);
    EXPECT_LE(SkyHalo::strengthAt(SkyHalo::margin()), 0.01);
}

TEST(SkyHalo, ABackdropIsTheNightsDeepestColourBehindLightInkAndTheDaysFarColourBehindDark) {
    test::application();
    const struct {
        double hour;
        QColor backdrop;
    } cases[] = {{12.0, toQColor(HeroSky::dayLook.horizonHex)},
                 {22.0, toQColor(HeroSky::nightLook.zenithHex)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        for (const auto& role : {Theme::textPri, Theme::textSec, Theme::textTer}) {
            const QColor ink = resolve(role, appearanceAt(c.hour));
            EXPECT_EQ(SkyHalo::backdropFor(ink), c.backdrop) << ink.name().toStdString();
            EXPECT_GE(contrastRatio(ink, c.backdrop), 7.0) << ink.name().toStdString();
        }
    }
}

TEST(SkyHalo, SecondaryTextOverTheHardestSkyReadsOnlyWithItsHalo) {
    for (const double hour : {12.0, 22.0}) {
        SCOPED_TRACE(hour);
        SkyPatch bare(hour);
        const double without = strokeContrast(bare.picture(), bare.textArea(), bare.ink);
        EXPECT_LT(without, 4.5);  // the fault the halo mends

        SkyPatch haloed(hour);
        SkyHalo::give(haloed.label);
        const QImage picture = haloed.picture();
        if (qEnvironmentVariableIsSet("SKYHALO_SHOTS")) {
            picture.scaled(picture.size() * 4)
                .save(QStringLiteral("/tmp/shots-ink/halo-%1.png").arg(hour));
        }
        EXPECT_GE(strokeContrast(picture, haloed.textArea(), haloed.ink), 4.5);
        // The halo keeps close to the words: the sky is untouched a little way off them.
        EXPECT_EQ(picture.pixelColor(3, 3), hardestSky(hour));
        EXPECT_EQ(picture.pixelColor(30, 30), hardestSky(hour));
    }
}

TEST(SkyHalo, TheHaloFadesWithItsInkAndFollowsTheText) {
    SkyPatch patch(22);
    SkyHalo::give(patch.label);
    const QImage shown = patch.picture();
    // Ink gone (a label faded out through its colour): no halo either.
    QPalette palette = patch.label->palette();
    QColor clear = patch.ink;
    clear.setAlpha(0);
    palette.setColor(QPalette::WindowText, clear);
    patch.label->setPalette(palette);
    const QImage faded = patch.picture();
    const QColor sky = hardestSky(22);
    for (int x = 0; x < faded.width(); x += 3) {
        for (int y = 0; y < faded.height(); y += 3) {
            ASSERT_EQ(faded.pixelColor(x, y), sky) << x << "," << y;
        }
    }
    // Other words, another halo: nothing of the old one stays.
    QPalette back = patch.label->palette();
    back.setColor(QPalette::WindowText, patch.ink);
    patch.label->setPalette(back);
    patch.label->setText(QStringLiteral("12 of 30 days lit"));
    const QImage other = patch.picture();
    EXPECT_NE(other, shown);
    EXPECT_GE(strokeContrast(other, patch.textArea(), patch.ink), 4.5);
}

TEST(SkyHalo, ALineEditsPlaceholderAndTextStandInTheHalo) {
    for (const double hour : {12.0, 22.0}) {
        SCOPED_TRACE(hour);
        test::application();
        QWidget sky;
        sky.setFixedSize(300, 50);
        sky.setAutoFillBackground(true);
        QPalette palette = sky.palette();
        palette.setColor(QPalette::Window, hardestSky(hour));
        sky.setPalette(palette);
        auto* edit = new QLineEdit(&sky);
        edit->setFrame(false);
        edit->setGeometry(10, 8, 280, 34);
        const QColor ink = resolve(Theme::textSec, appearanceAt(hour));
        QPalette ep = edit->palette();
        ep.setColor(QPalette::Base, Qt::transparent);
        ep.setColor(QPalette::PlaceholderText, ink);
        ep.setColor(QPalette::Text, ink);
        edit->setPalette(ep);
        edit->setPlaceholderText(QStringLiteral("example.com"));
        SkyHalo::give(edit);
        sky.show();
        test::processEvents();
        const QImage placeholder = sky.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GE(strokeContrast(placeholder, edit->geometry(), ink), 4.5);
        edit->setText(QStringLiteral("news.example.org"));
        test::processEvents();
        const QImage typed = sky.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GE(strokeContrast(typed, edit->geometry(), ink), 4.5);
    }
}

}  // namespace
}  // namespace lumivex::ui
