#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "lumivex/theme/CategoryLook.h"
#include "lumivex/ui/look/Symbols.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

QImage drawn(std::string_view name, SymbolStyle style = {}) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSymbol(painter, name, QRectF(0, 0, 48, 48), Qt::black, style);
    return image;
}

int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(Symbols, EveryNameTheViewsAskForHasADrawing) {
    std::vector<std::string> names{
        // Focus modes and the editors' controls.
        "briefcase", "moon.stars", "book", "water.waves", "infinity", "plus", "chevron.down",
        // The door's controls.
        "clock", "arrow.uturn.backward", "checkmark", "exclamationmark.circle",
        // Home's corners, caption and banners.
        "slider.horizontal.3", "chart.bar", "gearshape", "info.circle", "text.viewfinder",
        "checkmark.shield", "exclamationmark.arrow.circlepath", "lock.rotation",
        "lock.trianglebadge.exclamationmark", "exclamationmark.triangle", "timer"};
    for (const char* category : {"Social Media", "Movies & TV", "Games & Gaming", "News & Media",
                                 "Shopping", "Sports", "Adult", "Gambling", "Blocked site"}) {
        names.emplace_back(Theme::categoryIcon(category));
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isKnownSymbol(name));
        EXPECT_GT(inkedPixels(drawn(name)), 20);
    }
}

TEST(Symbols, EachViewKeepsItsOwnFallbackAndLineWeight) {
    test::application();
    // The door's catch-all is the scope; the other views mark an unknown name their own way.
    EXPECT_EQ(drawn("no.such.symbol", {1, SymbolFallback::scope}), drawn("scope"));
    const QImage question = drawn("no.such.symbol", {1, SymbolFallback::questionMark});
    const QImage dot = drawn("no.such.symbol", {1, SymbolFallback::dot});
    const QImage ring = drawn("no.such.symbol", {1, SymbolFallback::ring});
    EXPECT_NE(question, dot);
    EXPECT_NE(dot, ring);
    EXPECT_NE(question, ring);
    // A heavier line inks more.
    EXPECT_GT(inkedPixels(drawn("clock", {1.5, SymbolFallback::scope})),
              inkedPixels(drawn("clock")));
}

}  // namespace
}  // namespace lumivex::ui
