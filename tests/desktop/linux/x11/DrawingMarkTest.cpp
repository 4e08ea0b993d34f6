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

    // A window of the test's own, out of the window manager's hands, that nothing but the test
    // draws into once it is mapped.
    Window bareWindow(int x, int y) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0xffffff;
        const Window window = XCreateWindow(painter_, DefaultRootWindow(painter_), x, y, 200, 120,
                                            0, CopyFromParent, InputOutput, CopyFromParent,
                                            CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(painter_, window);
        XSync(painter_, False);
        return window;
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
    // Windows that only the test draws into (a toolkit's window may paint again when it likes,
    // as when another window takes the keyboard).
    const Window window = bareWindow(10, 10);
    const Window other = bareWindow(300, 10);
    const auto id = static_cast<std::uint32_t>(window);
    const auto otherId = static_cast<std::uint32_t>(other);

    const auto still = settledMark(id);
    ASSERT_TRUE(still);
    const auto otherStill = settledMark(otherId);
    ASSERT_TRUE(otherStill);
    EXPECT_NE(still, otherStill);
    EXPECT_EQ(capture_->drawingMark(id), still);

    // Drawn into by another client: a new mark, which stays while nothing more is drawn.
    draw(id, 10);
    std::optional<std::uint64_t> drawn;
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] {
        drawn = capture_->drawingMark(id);
        return drawn != still;
    }));
    EXPECT_EQ(settledMark(id), drawn);
    // Drawing into one window leaves the other's mark.
    EXPECT_EQ(capture_->drawingMark(otherId), otherStill);

    // Drawn into a window of its own inside it: the window is drawn all the same.
    const Window child = XCreateSimpleWindow(painter_, window, 60, 60, 80, 80, 0, 0, 0xffffff);
    XMapWindow(painter_, child);
    XSync(painter_, False);
    const auto withChild = settledMark(id);
    draw(static_cast<std::uint32_t>(child), 5);
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] { return capture_->drawingMark(id) != withChild; }));

    // A toolkit's window is watched as well.
    auto shown = display_.showWindow("Alpha", "Shown", "A window of a program");
    ASSERT_TRUE(shown.id);
    EXPECT_TRUE(settledMark(shown.id));

    // Gone: nothing is known of it.
    XDestroyWindow(painter_, window);
    XSync(painter_, False);
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] { return !capture_->drawingMark(id); }));
    display_.endWindow(shown);
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] { return !capture_->drawingMark(shown.id); }));
    EXPECT_FALSE(capture_->drawingMark(0));
    EXPECT_FALSE(capture_->drawingMark(0x7fffff));
    EXPECT_TRUE(capture_->preflight());
    XDestroyWindow(painter_, other);
    XSync(painter_, False);
}

// A window first asked about keeps its first mark while nothing is drawn: the server's report of
// the whole window as it starts watching it is not a drawing after the mark.
TEST_F(DrawingMark, AStillWindowKeepsItsFirstMark) {
    // A toolkit's window may paint again when it likes: this one is drawn by nothing.
    const Window still = bareWindow(10, 10);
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
