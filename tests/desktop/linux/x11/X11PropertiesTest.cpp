#include <gtest/gtest.h>
#include <unistd.h>

#include "VirtualDisplay.h"
#include "lumivex/platform/text/Text.h"

// Xlib last: its macros would rename what the headers above declare.
#include "lumivex/desktop/linux/X11Properties.h"

#include <X11/Xatom.h>

namespace lumivex::x11 {
namespace {

using testing::VirtualDisplay;

class X11Properties : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(display_.failure(), "");
        connection_ = Connection::open(display_.name());
        ASSERT_TRUE(connection_);
        d_ = connection_->display();
        atoms_ = Atoms::intern(d_);
        window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 10, 10, 0, 0, 0);
    }
    void set(Atom property, Atom type, int format, const void* data, int items) {
        XChangeProperty(d_, window_, property, type, format, PropModeReplace,
                        static_cast<const unsigned char*>(data), items);
        XSync(d_, False);
    }
    void setText(Atom property, Atom type, const std::string& text) {
        set(property, type, 8, text.data(), static_cast<int>(text.size()));
    }

    VirtualDisplay display_;
    std::unique_ptr<Connection> connection_;
    Display* d_ = nullptr;
    Atoms atoms_;
    Window window_ = 0;
};

TEST_F(X11Properties, TitlesAreValidTextWhateverTheWindowSets) {
    EXPECT_EQ(windowTitle(d_, atoms_, window_), std::nullopt);
    // WM_NAME alone, as Latin-1.
    setText(XA_WM_NAME, XA_STRING, "caf\xe9");
    EXPECT_EQ(windowTitle(d_, atoms_, window_), "caf\xc3\xa9");
    // _NET_WM_NAME of the wrong format is not read: the title falls back to WM_NAME.
    const long numbers[2] = {65, 66};
    set(atoms_.netWmName, atoms_.utf8String, 32, numbers, 2);
    EXPECT_EQ(windowTitle(d_, atoms_, window_), "caf\xc3\xa9");
    // Broken UTF-8 comes out valid; a NUL ends the title.
    setText(atoms_.netWmName, atoms_.utf8String,
            std::string("a\xff"
                        "b\0hidden",
                        9));
    const auto broken = windowTitle(d_, atoms_, window_);
    ASSERT_TRUE(broken);
    EXPECT_TRUE(text::isValidUtf8(*broken));
    EXPECT_EQ(broken->find("hidden"), std::string::npos);
    // A huge title is cut, still valid UTF-8.
    std::string huge;
    for (int i = 0; i < 10000; ++i) huge += "\xc3\xa9";
    setText(atoms_.netWmName, atoms_.utf8String, huge);
    const auto cut = windowTitle(d_, atoms_, window_);
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->size(), static_cast<std::size_t>(kMaxTextBytes) + 3);
    EXPECT_TRUE(text::isValidUtf8(*cut));
}

TEST_F(X11Properties, ClassPidAndListsAreCheckedForTypeAndFormat) {
    // WM_CLASS without its NULs: the instance only.
    setText(XA_WM_CLASS, XA_STRING, "solo");
    const auto solo = windowClass(d_, window_);
    ASSERT_TRUE(solo);
    EXPECT_EQ(solo->instance, "solo");
    EXPECT_EQ(solo->className, "");
    EXPECT_EQ(splitClass(std::string_view("a\0B\0", 4)).className, "B");

    // The server knows the window's process, whatever _NET_WM_PID claims.
    const short wrong = 7;
    set(atoms_.netWmPid, XA_CARDINAL, 16, &wrong, 1);
    EXPECT_EQ(windowPID(d_, atoms_, window_), static_cast<std::int32_t>(::getpid()));
    // Never asked for window 0, which would name the asking client itself.
    EXPECT_EQ(windowPID(d_, atoms_, 0), std::nullopt);

    // A window list of the wrong type, and an empty one.
    const long ids[2] = {1, 2};
    set(atoms_.netClientList, XA_CARDINAL, 32, ids, 2);
    EXPECT_EQ(windowsProperty(d_, window_, atoms_.netClientList), std::nullopt);
    set(atoms_.netClientList, XA_WINDOW, 32, ids, 0);
    EXPECT_EQ(windowsProperty(d_, window_, atoms_.netClientList), std::vector<Window>{});
    EXPECT_EQ(cardinalProperty(d_, window_, atoms_.netClientList), std::nullopt);

    // A window that is gone answers nothing, and the connection stays usable.
    XDestroyWindow(d_, window_);
    XSync(d_, False);
    connection_->clearErrors();
    EXPECT_EQ(windowTitle(d_, atoms_, window_), std::nullopt);
    EXPECT_FALSE(windowFrame(d_, window_));
    EXPECT_FALSE(windowShown(d_, atoms_, window_));
    EXPECT_TRUE(connection_->hadError());
    EXPECT_FALSE(connection_->lost());
    EXPECT_TRUE(windowFrame(d_, DefaultRootWindow(d_)));
}

// A minimised window is never shown, whichever way the window manager says it: unmapped (as
// openbox does), hidden in the EWMH state, or iconic in ICCCM's WM_STATE (as a compositing
// manager that keeps it mapped for its previews does). The window here is one no window manager
// touches, so each property stays as the test sets it.
TEST_F(X11Properties, AMinimisedWindowIsNotShown) {
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    const Window w = XCreateWindow(d_, DefaultRootWindow(d_), 0, 0, 20, 20, 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWOverrideRedirect, &unmanaged);
    XSync(d_, False);
    EXPECT_FALSE(windowShown(d_, atoms_, w)) << "not mapped yet";
    XMapWindow(d_, w);
    XSync(d_, False);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return windowShown(d_, atoms_, w); }));

    const Atom above = XInternAtom(d_, "_NET_WM_STATE_ABOVE", False);
    const Atom hidden[] = {above, atoms_.netWmStateHidden};
    XChangeProperty(d_, w, atoms_.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hidden), 2);
    XSync(d_, False);
    EXPECT_FALSE(windowShown(d_, atoms_, w)) << "hidden in the EWMH state";
    XChangeProperty(d_, w, atoms_.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hidden), 1);
    XSync(d_, False);
    EXPECT_TRUE(windowShown(d_, atoms_, w)) << "another state alone";

    const long iconic[2] = {3, 0};  // IconicState, no icon window
    XChangeProperty(d_, w, atoms_.wmState, atoms_.wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XSync(d_, False);
    EXPECT_FALSE(windowShown(d_, atoms_, w)) << "iconic in WM_STATE";
    const long normal[2] = {1, 0};
    XChangeProperty(d_, w, atoms_.wmState, atoms_.wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(normal), 2);
    XSync(d_, False);
    EXPECT_TRUE(windowShown(d_, atoms_, w));

    XUnmapWindow(d_, w);
    XSync(d_, False);
    EXPECT_FALSE(windowShown(d_, atoms_, w)) << "unmapped";
    XDestroyWindow(d_, w);
    XSync(d_, False);
}

}  // namespace
}  // namespace lumivex::x11
