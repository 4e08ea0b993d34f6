#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <string>
#include <vector>

#include "lumivex/model/Intent.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Clock.h"
#include "lumivex/present/rules/IconChoices.h"
#include "lumivex/theme/CategoryLook.h"
#include "lumivex/theme/Symbol.h"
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

QImage drawn(Symbol symbol, SymbolStyle style = {}) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSymbol(painter, symbol, QRectF(0, 0, 48, 48), Qt::black, style);
    return image;
}

int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(Symbols, EverySymbolHasADrawingOfItsOwnUnderItsName) {
    ASSERT_GT(kSymbolCount, 40u);
    std::set<std::string_view> names;
    const QImage question = drawn("no.such.symbol", {1, SymbolFallback::questionMark});
    for (std::size_t i = 0; i < kSymbolCount; ++i) {
        const auto symbol = Symbol(i);
        const std::string_view name = symbolName(symbol);
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(names.insert(name).second) << "two symbols share a name";
        EXPECT_EQ(symbolNamed(name), symbol);
        EXPECT_TRUE(isKnownSymbol(name));
        // Drawn by the enum and by its name alike, with ink, and not the fallback.
        const QImage image = drawn(symbol);
        EXPECT_GT(inkedPixels(image), 20);
        EXPECT_EQ(image, drawn(name));
        EXPECT_NE(image, question);
    }
    EXPECT_FALSE(symbolNamed("no.such.symbol"));
    EXPECT_FALSE(isKnownSymbol("no.such.symbol"));
}

// The names that come as data rather than from a view's own code: every one of them is a symbol.
TEST(Symbols, EveryNameTheDataGivesIsASymbol) {
    std::vector<std::string> names;
    // The Focus modes a first run starts with, and the ones the symbol menu offers.
    MemoryDefaults defaults;
    VirtualClock clock;
    CatalogLocalizer localizer;
    const Intent intent(defaults, clock, localizer);
    for (const auto& mode : intent.modes()) names.push_back(mode.icon);
    for (const auto& choice : rules::kIconChoices) names.emplace_back(choice.symbol);
    names.emplace_back(rules::kNewFocusIcon);
    // Every category's icon, a blocked site's and the catch-all.
    for (const auto category : Intent::categoryVocabulary())
        names.emplace_back(Theme::categoryIcon(category));
    names.emplace_back(Theme::categoryIcon("Blocked site"));
    names.emplace_back(Theme::kFallbackCategoryIcon);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(symbolNamed(name));
        EXPECT_GT(inkedPixels(drawn(name)), 20);
    }
}

TEST(Symbols, EachViewKeepsItsOwnFallbackAndLineWeight) {
    test::application();
    // The door's catch-all is the scope; the other views mark an unknown name their own way.
    EXPECT_EQ(drawn("no.such.symbol", {1, SymbolFallback::scope}), drawn(Symbol::scope));
    const QImage question = drawn("no.such.symbol", {1, SymbolFallback::questionMark});
    const QImage dot = drawn("no.such.symbol", {1, SymbolFallback::dot});
    const QImage ring = drawn("no.such.symbol", {1, SymbolFallback::ring});
    EXPECT_NE(question, dot);
    EXPECT_NE(dot, ring);
    EXPECT_NE(question, ring);
    // A heavier line inks more.
    EXPECT_GT(inkedPixels(drawn(Symbol::clock, {1.5, SymbolFallback::scope})),
              inkedPixels(drawn(Symbol::clock)));
}

}  // namespace
}  // namespace lumivex::ui
