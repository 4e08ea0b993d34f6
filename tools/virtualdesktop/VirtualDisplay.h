#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/desktop/linux/X11Connection.h"

namespace lumivex::testing {

// A virtual X server of the test's own (Xvfb on a display number of its own) with a window
// manager (openbox), and the test windows shown on it. Everything it starts ends with it.
class VirtualDisplay {
  public:
    struct Window {
        pid_t pid = 0;
        std::uint32_t id = 0;
        int output = -1;  // the program's standard output
    };

    // `screen`: Xvfb's screen, width x height x depth.
    explicit VirtualDisplay(const std::string& screen = "1280x800x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when the server and the window manager run; else what went wrong.
    const std::string& failure() const { return failure_; }
    const std::string& name() const { return name_; }

    // Starts the test window program; its window is drawn when this returns (id 0: it did not
    // come up in time). `options` go to the program as they are ("--size", "1000x700",
    // "--font", "16", "--tabs", "First|Second"). `environment` is added to the program's; when
    // it is given the program may join an accessibility bus, which it otherwise never does.
    Window showWindow(const std::string& className, const std::string& title,
                      const std::string& text, const std::vector<std::string>& options = {},
                      const std::vector<std::string>& environment = {});
    // Titles the window as its program would (_NET_WM_NAME and WM_NAME).
    void setTitle(std::uint32_t window, const std::string& title);
    void endWindow(Window& window);
    // Asks the window manager to activate the window, as a pager would.
    void activate(std::uint32_t window);
    // Sets the root window's _NET_ACTIVE_WINDOW as a compositor would (0: no X11 window).
    void setActiveWindowProperty(std::uint32_t window);
    // Raises the window above the others.
    void raise(std::uint32_t window);
    // Ends the X server (the display goes away under whatever is connected). Its number stays
    // held for restartServer(): no other server on the machine takes it in between.
    void killServer();
    // Starts an X server and window manager again on the same display after killServer();
    // false when it did not come up.
    bool restartServer();

    // The next line the window's program printed ("key ctrl+w" for each Ctrl+W it was sent),
    // without its line feed; empty when none came within `seconds` (0: only a line printed
    // already).
    static std::string nextLine(const Window& window, double seconds);

    // Polls `condition` until it holds or `seconds` have passed; whether it held. The default is
    // generous: a sanitizer build on a loaded two-core machine takes seconds over what is
    // otherwise a blink.
    static bool waitUntil(const std::function<bool()>& condition, double seconds = 30);

  private:
    static pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       int keepFd, int* output, int errorFd = -1);
    // Starts Xvfb on `display` and returns the number
    // it took, empty when it did not start (with what it said in failure_).
    std::string startServer(const std::string& display, const std::string& screen);
    // Starts openbox and returns once it is up (false when it ended or never came up).
    bool startWindowManager();

    std::string failure_;
    std::string name_;
    std::string screen_;
    pid_t server_ = 0;
    int numberLock_ = -1;  // the claim on the display's number, for the display's whole life
    int heldNumber_ = -1;  // a socket on the display's name while its server is away
    pid_t windowManager_ = 0;
    std::vector<pid_t> windows_;
    std::unique_ptr<x11::Connection> control_;
};

}  // namespace lumivex::testing
