// A window's drawing mark, from the X server's damage reports: the same while nothing is drawn into
// the window, a new one once something is, whoever draws; none for a window that is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "VirtualDisplay.h"
#include "lumivex/desktop/linux/X11ScreenCapture.h"
#include "lumivex/platform/loop/WorkQueue.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xlib.h>

namespace lumivex {
namespace {

using testing::VirtualDisplay;

class DrawingMark : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(display_.failure(), "");
        std::string failure;
        capture_ = X11ScreenCapture::open(queue_, display_.name(), &failure);
        ASSERT_TRUE(capture_) << failure;
        painter_ = XOpenDisplay(display_.name().c_str());
        ASSERT_TRUE(painter_);
    }
    void TearDown() override {
        if (painter_) XCloseDisplay(painter_);
    }

    // Draws a rectangle into the window, as its program would.
    void draw(std::uint32_t window, int x) {
        GC gc = XCreateGC(painter_, window, 0, nullptr);
        XSetForeground(painter_, gc, 0x336699);
        XFillRectangle(painter_, window, gc, x, 10, 40, 40);
        XFreeGC(painter_, gc);
        XSync(painter_, False);
    }

    // The mark once the window has stopped drawing: two reads in a row agree.
    std::optional<std::uint64_t> settledMark(std::uint32_t window) {
        std::optional<std::uint64_t> settled;
        VirtualDisplay::waitUntil([&] {
            const auto first = capture_->drawingMark(window);
            const auto second = capture_->drawingMark(window);
            settled = second;
            return first && first == second;
        });
        return settled;
    }

    VirtualDisplay display_;
    std::shared_ptr<WorkQueue> queue_ = std::make_shared<ThreadWorkQueue>("test.capture");
    std::shared_ptr<X11ScreenCapture> capture_;
    Display* painter_ = nullptr;
};

TEST_F(DrawingMark, MovesOnOnlyWhenSomethingIsDrawnIntoTheWindow) {
    auto window = display_.showWindow("Alpha", "Still", "A still window");
    auto other = display_.showWindow("Beta", "Other", "Another window");
    ASSERT_TRUE(window.id && other.id);

    const auto still = settledMark(window.id);
    ASSERT_TRUE(still);
    const auto otherStill = settledMark(other.id);
    ASSERT_TRUE(otherStill);
    EXPECT_NE(still, otherStill);
    EXPECT_EQ(capture_->drawingMark(window.id), still);

    // Drawn into by another client: a new mark, which stays while nothing more is drawn.
    draw(window.id, 10);
    std::optional<std::uint64_t> drawn;
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] {
        drawn = capture_->drawingMark(window.id);
        return drawn != still;
    }));
    EXPECT_EQ(settledMark(window.id), drawn);
    // Drawing into one window leaves the other's mark.
    EXPECT_EQ(capture_->drawingMark(other.id), otherStill);

    // Drawn into a window of its own inside it: the window is drawn all the same.
    const Window child = XCreateSimpleWindow(painter_, window.id, 60, 60, 80, 80, 0, 0, 0xffffff);
    XMapWindow(painter_, child);
    XSync(painter_, False);
    const auto withChild = settledMark(window.id);
    draw(static_cast<std::uint32_t>(child), 5);
    EXPECT_TRUE(
        VirtualDisplay::waitUntil([&] { return capture_->drawingMark(window.id) != withChild; }));

    // Gone: nothing is known of it.
    display_.endWindow(window);
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] { return !capture_->drawingMark(window.id); }));
    EXPECT_FALSE(capture_->drawingMark(0));
    EXPECT_FALSE(capture_->drawingMark(0x7fffff));
    EXPECT_TRUE(capture_->preflight());
}

// A window first asked about keeps its first mark while nothing is drawn: the server's report of
// the whole window as it starts watching it is not a drawing after the mark.
TEST_F(DrawingMark, AStillWindowKeepsItsFirstMark) {
    // A window of the test's own, out of the window manager's hands, that nothing draws into once
    // it is mapped (a toolkit's window may paint again when it likes).
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xffffff;
    const Window still =
        XCreateWindow(painter_, DefaultRootWindow(painter_), 10, 10, 200, 120, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(painter_, still);
    XSync(painter_, False);
    const auto id = static_cast<std::uint32_t>(still);
    const auto first = capture_->drawingMark(id);
    ASSERT_TRUE(first);
    EXPECT_EQ(capture_->drawingMark(id), first);
    EXPECT_EQ(capture_->drawingMark(id), first);
    XDestroyWindow(painter_, still);
    XSync(painter_, False);
}

// More windows than are watched: the longest unasked goes, and comes back with a new mark.
TEST_F(DrawingMark, AWindowNoLongerWatchedComesBackWithANewMark) {
    auto window = display_.showWindow("Alpha", "First", "The first window");
    ASSERT_TRUE(window.id);
    const auto first = settledMark(window.id);
    ASSERT_TRUE(first);
    std::vector<Window> others;
    for (std::size_t i = 0; i < X11ScreenCapture::kWatchedWindows; ++i) {
        others.push_back(XCreateSimpleWindow(painter_, DefaultRootWindow(painter_), 0, 0, 50, 50, 0,
                                             0, 0xffffff));
    }
    XSync(painter_, False);
    for (const Window w : others) EXPECT_TRUE(capture_->drawingMark(static_cast<std::uint32_t>(w)));
    const auto again = capture_->drawingMark(window.id);
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
}

}  // namespace
}  // namespace lumivex
