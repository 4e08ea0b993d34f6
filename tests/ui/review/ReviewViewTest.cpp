#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "history/store/StoreFixture.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/review/ReviewView.h"
#include "lumivex/ui/sky/ProjectionTermPicker.h"
#include "ui/UiTestSupport.h"

namespace lumivex::testing {
namespace {

class ReviewViewTest : public StoreTest {
  protected:
    ReviewViewTest() { ui::test::application(); }

    ui::ReviewView& show(bool withHistory) {
        if (withHistory) {
            fs.put(logPath, line(iso(now() - 3600), "doorRaisedOnBudget", 1,
                                 ",\"scope\":{\"identifier\":\"sports\",\"kind\":\"category\"}"));
        }
        open();
        model = std::make_unique<review::ReviewModel>(review::ReviewModel::Environment{
            *store, calendar, localizer, loop, [this] { return loop.now(); }});
        view = std::make_unique<ui::ReviewView>(
            *model, loop, localizer,
            ui::ReviewView::Options{
                .skyDrawn = true,
                .onOpenRules = [this] { ++rulesOpened; },
                .onHologram = [this](std::optional<SkyHologram> h) { hologram = std::move(h); }});
        ui::setReduceMotion(view.get(), true);
        view->resize(1440, 900);
        view->show();
        ui::test::processEvents();
        return *view;
    }

    std::unique_ptr<review::ReviewModel> model;
    std::unique_ptr<ui::ReviewView> view;
    std::optional<SkyHologram> hologram;
    int rulesOpened = 0;
};

TEST_F(ReviewViewTest, WithoutHistoryOnlyTheHeaderShows) {
    show(false);
    EXPECT_FALSE(view->rangePicker()->isVisible());
    EXPECT_FALSE(view->forwardButton()->isVisible());
    EXPECT_FALSE(hologram.has_value());
}

TEST_F(ReviewViewTest, ThePickerChoosesTheRangeAndTheButtonsTurnThePage) {
    show(true);
    ASSERT_TRUE(view->rangePicker()->isVisible());
    EXPECT_EQ(view->rangePicker()->selection(), 1);  // thirty days when opened
    ASSERT_TRUE(hologram.has_value());
    EXPECT_EQ(hologram->bars.size(), 30u);

    QTest::mouseClick(view->rangePicker()->termButton(0), Qt::LeftButton);
    loop.runUntilIdle();
    EXPECT_EQ(model->range(), review::ReviewRange::seven);
    EXPECT_EQ(view->rangePicker()->selection(), 0);
    EXPECT_EQ(hologram->bars.size(), 7u);

    // Tab stops only on the page in view: the other page's buttons lie beside the pane.
    EXPECT_NE(view->forwardButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(view->backButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(view->footerButton()->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(view->forwardButton(), Qt::LeftButton);
    loop.runUntilIdle();
    EXPECT_EQ(view->pan(), 1.0);  // at once with Reduce Motion
    EXPECT_EQ(hologram->pan, 1.0);
    EXPECT_EQ(view->forwardButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(view->backButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(view->footerButton()->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(view->footerButton(), Qt::LeftButton);
    EXPECT_EQ(rulesOpened, 1);
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    loop.runUntilIdle();
    EXPECT_EQ(view->pan(), 0.0);
}

// The keys that press a button turn the page from the chevron the keyboard is on, each way.
TEST_F(ReviewViewTest, ReturnEnterAndSpaceOnAFocusedChevronTurnThePage) {
    show(true);
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        view->forwardButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(view->forwardButton()->hasFocus());
        QTest::keyClick(view->forwardButton(), key);
        loop.runUntilIdle();
        EXPECT_EQ(view->pan(), 1.0);
        view->backButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(view->backButton()->hasFocus());
        QTest::keyClick(view->backButton(), key);
        loop.runUntilIdle();
        EXPECT_EQ(view->pan(), 0.0);
    }
}

// Return and Enter act on every control Tab reaches, as a click does.
TEST_F(ReviewViewTest, ReturnAndEnterActOnEveryFocusedControl) {
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        show(true);
        view->activateWindow();
        QApplication::setActiveWindow(view.get());
        ui::test::processEvents();
        const auto sweep = ui::test::sweepKey(view.get(), key);
        EXPECT_TRUE(sweep.missed.empty()) << sweep.missed.front();
        EXPECT_GE(sweep.acted, 2) << "the range picker and a page button";
    }
}

// The clear page buttons have visible marks under them: the chevron of the page's button and the
// two dots, the page in view filled.
TEST_F(ReviewViewTest, PageButtonsAndDotsAreDrawn) {
    show(true);
    const auto lit = [&](const QWidget* button) {
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        view->render(&image);
        int n = 0;
        const QRect r = button->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.rect().contains(x, y)) n += qGray(image.pixel(x, y)) > 90;
        return n;
    };
    EXPECT_GT(lit(view->forwardButton()), 12) << "the forward chevron";
    EXPECT_GT(lit(view->pageDot(0)), lit(view->pageDot(1))) << "page one filled";
    EXPECT_GT(lit(view->pageDot(1)), 4) << "page two's dot is drawn too";

    QTest::mouseClick(view->pageDot(1), Qt::LeftButton);
    loop.runUntilIdle();
    ASSERT_EQ(view->pan(), 1.0);
    EXPECT_GT(lit(view->backButton()), 12) << "the back chevron";
    EXPECT_GT(lit(view->pageDot(1)), lit(view->pageDot(0))) << "page two filled";
}

TEST_F(ReviewViewTest, ChartsAreReadAsOneElementEach) {
    show(true);
    const auto names = [&] {
        QStringList out;
        for (auto* child : view->findChildren<QWidget*>()) {
            if (child->isVisible() && !child->accessibleName().isEmpty())
                out << child->accessibleName();
        }
        return out;
    }();
    EXPECT_TRUE(names.contains("1 notices in range, 0 times left"))
        << names.join(" | ").toStdString();
    EXPECT_TRUE(
        names.contains("Outcome split: Left 0, Continued deliberately 0, Wrong call 0, "
                       "Stayed 0, No answer 1"));
}

// The ⓘ beside the caption reads over a lit cloud as over the clear sky: its hairline ring, with
// the sky showing inside it, stands out 4.5:1 from what lies two and three pixels around its
// strokes (as the walk judges a text's contrast).
TEST_F(ReviewViewTest, TheCaptionsInfoMarkReadsOverALitCloud) {
    show(true);
    const auto* mark = view->findChild<QWidget*>("ax.reviewMoon");
    ASSERT_TRUE(mark);
    QImage image(view->size(), QImage::Format_ARGB32);
    image.fill(QColor(176, 184, 200));  // a cloud lit by the moon, behind the card
    view->render(&image);
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const auto contrast = [&](QRgb a, QRgb b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const QPoint centre = mark->mapTo(view.get(), mark->rect().center());
    const QRect box = QRect(centre - QPoint(7, 7), QSize(15, 15));
    // Review is a night view: its ink is light, the lightest pixel of the mark's box.
    QRgb ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (luminance(image.pixel(x, y)) > luminance(ink)) ink = image.pixel(x, y);
    std::vector<QPoint> strokes;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (contrast(image.pixel(x, y), ink) < 1.25) strokes.emplace_back(x, y);
    ASSERT_GE(strokes.size(), 12u) << "the mark is drawn";
    std::vector<double> around;
    for (int y = box.top() - 3; y <= box.bottom() + 3; ++y) {
        for (int x = box.left() - 3; x <= box.right() + 3; ++x) {
            int nearest = 4;
            for (const QPoint& s : strokes)
                nearest = std::min(nearest, std::max(std::abs(s.x() - x), std::abs(s.y() - y)));
            if (nearest >= 2 && nearest <= 3) around.push_back(contrast(image.pixel(x, y), ink));
        }
    }
    std::sort(around.begin(), around.end());
    ASSERT_FALSE(around.empty());
    EXPECT_GE(around[around.size() / 4], 4.5)
        << "the mark at " << centre.x() << "," << centre.y() << " in " << std::hex << ink
        << " against the pixels around it";
}

}  // namespace
}  // namespace lumivex::testing
