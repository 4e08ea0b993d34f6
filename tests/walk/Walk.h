#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempFolder.h"

typedef struct _XDisplay Display;

namespace lumivex::testing {

class VirtualDisplay;
class PrivateDesktop;

namespace walk {

class TrayHost;

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The hour of the day a profile lives at: the walk sets TZ to a zone where it is that hour now.
enum class Profile { noon, night };
const char* name(Profile profile);
// Names a parameterised test case by its profile.
struct ProfileName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return name(info.param);
    }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    static Rect of(const Json& box);
    bool empty() const { return w <= 0 || h <= 0; }
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
    Rect intersected(const Rect& other) const;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// One widget of a dump (see app/TestHooks.h), with the window it belongs to.
struct Widget {
    Json json;
    std::string window;  // the top-level window's title, or its class
    bool windowActive = false;
    long long windowId = 0;
    // Names the widget's window alone in a check's list of windows (several share a title).
    std::string windowKey() const { return "#" + std::to_string(windowId); }
    std::string cls() const { return json.value("class", ""); }
    std::string objectName() const { return json.value("name", ""); }
    std::string text() const { return json.value("text", ""); }
    std::string accessible() const { return json.value("accessible", ""); }
    Rect rect() const { return Rect::of(json["rect"]); }
    Rect visible() const { return Rect::of(json["visible"]); }
    bool enabled() const { return json.value("enabled", true); }
};

// What the app shows at one moment: every visible window and widget.
class Snapshot {
  public:
    Snapshot() = default;
    explicit Snapshot(Json json);
    const Json& json() const { return json_; }
    const std::vector<Widget>& widgets() const { return widgets_; }
    // The first visible widget whose text (or accessible name) is `text`, in any window.
    std::optional<Widget> withText(const std::string& text) const;
    std::optional<Widget> withTextIn(const std::string& window, const std::string& text) const;
    std::optional<Widget> withName(const std::string& objectName) const;
    std::optional<Widget> ofClass(const std::string& cls) const;
    bool hasText(const std::string& text) const { return withText(text).has_value(); }
    bool hasTextContaining(const std::string& part) const;
    bool hasWindow(const std::string& title) const;
    std::optional<Rect> windowRect(const std::string& title) const;
    std::string focus() const { return json_.value("focus", ""); }
    bool fading() const;
    // Every visible text, one a line, for failure messages.
    std::string texts() const;

  private:
    Json json_;
    std::vector<Widget> widgets_;
};

// A picture of the whole screen, RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool save(const fs::path& path) const;
    void pixel(int x, int y, int& r, int& g, int& b) const;
};

// The desktop the app runs on: its own X server (1440 × 900 unless told, key auto-repeat on)
// with openbox, a private session bus and the accessibility bus; real input through XTest.
class Desktop {
  public:
    // `screen`: Xvfb's screen, width x height x depth.
    explicit Desktop(const std::string& screen = kScreen);
    static constexpr const char* kScreen = "1440x900x24";
    ~Desktop();
    const std::string& failure() const { return failure_; }
    const std::string& display() const;
    std::vector<std::string> environment() const;
    VirtualDisplay& virtualDisplay() { return *display_; }

    // Each input returns once the X server has taken it and the window manager has had it: a
    // click on a window is held by the window manager's grab until it lets the click go on, so
    // the X server alone may not have handed it to the app yet. A look the app answers after
    // that sees what the input did (app/TestHooks.h).
    void move(int x, int y);
    void click(int x, int y, int button = 1);
    void scroll(int x, int y, int clicks);  // negative: up
    // A key (X keysym) with modifiers held ("ctrl", "shift", "alt").
    void key(unsigned long keysym, const std::vector<std::string>& modifiers = {});
    void press(unsigned long keysym);
    void release(unsigned long keysym);
    void type(const std::string& ascii);
    bool autoRepeatOn();
    Picture grab();
    Display* x() const { return x_; }
    // Clicks the tray icon the app docked; false when none is docked.
    bool clickTrayIcon();
    // The tray ends (a panel that is not there yet, or quit) and starts again, as a panel does
    // that starts after the apps of a login; starting gives false when the tray did not start.
    void stopTray();
    bool startTray();
    // Whether an icon is docked in the tray now.
    bool trayIconDocked() const;
    // How many icons the tray has docked since it started.
    int trayDockings() const;
    // The X server ends under everything connected to it and, once `whileGone` holds (polled),
    // starts again on the same display with its window manager and keyboard as before, and with
    // its tray unless `withTray` is false (startTray starts it later). False when it did not come
    // back or `whileGone` never held.
    bool displayGoesAndComesBack(const std::function<bool()>& whileGone, double seconds = 60,
                                 bool withTray = true);
    // Returns once the X server has taken every request sent on x() so far and the window
    // manager has handled every event it was sent before then.
    void passWindowManager();

  private:
    void pointerTo(int x, int y);
    void makeProbe();

    std::unique_ptr<PrivateDesktop> bus_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<TrayHost> tray_;
    Display* x_ = nullptr;
    // A window of the walk's own that is never shown: the window manager answers a request for
    // its frame's size by setting a property on it.
    unsigned long probe_ = 0;
    std::string failure_;
};

// The app program of this build, as a process in folders of its own.
class App {
  public:
    struct Setup {
        Profile profile = Profile::noon;
        bool onboarded = false;  // skips onboarding with the settings a finished one leaves
        // Whether Home's launcher was opened before: a first Home shows it once by itself.
        bool launcherSeen = true;
        double clockOffset = 0;
        std::string settingsJson;  // replaces the settings file when not empty
        bool hidden = false;       // started without the window, as at login (--hidden)
    };
    App(Desktop& desktop, const fs::path& home, Setup setup);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool alive();
    int exitCode() const { return exitCode_; }  // after it ended: 128+signal for a signal
    std::string output() const;
    std::string diagnostics() const;
    std::string events() const;  // the event log's lines
    // Files the sanitizers wrote (log_path), empty when there are none.
    std::vector<fs::path> sanitizerReports() const;
    std::optional<Snapshot> snapshot();
    bool advanceClock(double seconds);
    // Moves the sky's drift (its clouds, its stars' twinkle) forward, apart from the app's clock.
    bool advanceSky(double seconds);
    double clockOffset() const { return clockOffset_; }
    // Has every window drawn again at once.
    bool repaint();
    // Waits for the process to end on its own.
    bool waitForExit(double seconds);
    void terminate();

  private:
    std::optional<Json> request(const std::string& command);

    Desktop& desktop_;
    fs::path home_;
    fs::path hooks_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
    int requests_ = 0;
    int fifo_ = -1;
    double clockOffset_ = 0;
};

// One walk: a desktop, the app, and the checks after each step. A failing check is a test
// failure unless it is listed in KnownFaults.cpp, where it is reported as known.
class Walk {
  public:
    // `screen`: the desktop's screen (Desktop).
    Walk(const std::string& flow, Profile profile, const std::string& screen = Desktop::kScreen);
    ~Walk();

    bool ready() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    Desktop& desktop() { return *desktop_; }
    App& app() { return *app_; }
    Profile profile() const { return profile_; }
    const fs::path& home() const { return home_; }

    bool launch(App::Setup setup);
    // Brings the app's main window to the front.
    bool raiseApp();
    // Ends the app, keeps the profile (for a relaunch).
    void endApp();

    // Waits (generously) until `condition` holds on a settled snapshot; false at the deadline.
    bool waitFor(const std::string& what, const std::function<bool(const Snapshot&)>& condition,
                 double seconds = 60);
    // Whether `condition` comes to hold within `seconds`; not holding is no failure by itself.
    bool comes(const std::function<bool(const Snapshot&)>& condition, double seconds);
    // The latest settled snapshot.
    const Snapshot& now() const { return last_; }
    // How long a look may take to hold still: the sky's first frame, which the software GL
    // driver draws only once it has compiled its program, took over 50 s on a loaded machine
    // under the sanitizers (the sky reads as arriving until its frame is on the screen).
    static constexpr double kSettleLimit = 120;
    bool settle(double seconds = kSettleLimit);

    // Clicks the centre of the widget showing `text`, after waiting for it.
    bool clickText(const std::string& text, double seconds = 60);
    bool clickName(const std::string& objectName, double seconds = 60);
    bool hoverText(const std::string& text, double seconds = 60);
    // Home at rest: a new person's first Home shows the launcher once by itself (a short
    // demonstration), then the moon alone.
    bool waitForHomeAtRest();
    // Starts a Focus from Home with its key (Ctrl+Shift+F) and waits until Home offers to end it.
    bool startFocusByKeys();

    // The checks after a step: alive, no sanitizer report, contrast, no overlap; saves a
    // picture. `windows`: the windows whose texts are checked, by title or by Widget::windowKey
    // (empty: the active ones).
    void check(const std::string& step, const std::vector<std::string>& windows = {});
    // A named expectation of the step (what should have changed did change).
    void expect(const std::string& step, const std::string& what, bool held,
                const std::string& detail = {});

    // Whether the walk stopped at a check listed as a known fault (a wait in vain, a crash):
    // the flow ends there without failing, and says which fault stopped it.
    const std::optional<std::string>& stoppedAtKnownFault() const { return knownStop_; }

  private:
    void fail(const std::string& id, const std::string& message);

    std::string flow_;
    Profile profile_;
    TempFolder temp_{"lumivex-walk"};  // the app's home; kept when the walk failed
    fs::path home_ = temp_.path;
    fs::path shots_;
    int shot_ = 0;
    std::string failure_;
    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<App> app_;
    Snapshot last_;
    bool launcherSeen_ = true;
    std::optional<std::string> knownStop_;
    std::size_t outputSeen_ = 0;
    std::chrono::steady_clock::time_point started_;
};

// Ends a flow at a step that did not come: a failure, unless a known fault stopped it.
#define WALK_REQUIRE(walk, condition)                                                          \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            if ((walk).stoppedAtKnownFault()) {                                                \
                GTEST_SKIP() << "stopped at a known fault: " << *(walk).stoppedAtKnownFault(); \
            }                                                                                  \
            FAIL() << #condition;                                                              \
        }                                                                                      \
    } while (0)

// Writes a week of answered notices into the profile's event log, so Review has a history to show.
void seedHistory(const fs::path& home);

// Standard base64 of `bytes`, as a settings file holds its data values.
std::string base64(std::string_view bytes);

// Any part of the door in sight: its card, its choices, its typed reason.
std::optional<Widget> door(const Snapshot& s);
// The door in sight with `words` among its texts.
bool doorSays(const Snapshot& s, const std::string& words);

// How many times `part` stands in `text` (lines of a log, events of the history).
int occurrences(const std::string& text, const std::string& part);

// Whether the keyboard focus is on the widget of that object name.
bool focusOn(const Snapshot& s, const std::string& name);

// Settings with the store's program ("steam") as an exact Always on app.
std::string storeGuarded();

// The store's program known to the profile's desktop by its entry.
void addSteamEntry(const fs::path& home);

// Settings with the news site (news.ycombinator.com) as an exact Always on site.
std::string newsGuarded();

// The test browser ("firefox-esr") known to the profile's desktop by its entry.
void addFirefoxEntry(const fs::path& home);

// Contrast of two sRGB colours (WCAG relative luminance).
double contrast(int r1, int g1, int b1, int r2, int g2, int b2);

// The relative luminance of a pixel, 0 (black) to 1 (white).
double luminance(const Picture& p, int x, int y);

// The middle relative luminance (0 black to 1 white) of a box's pixels: its fill, whatever words
// are drawn on it; -1 for a box wholly off the picture.
double fillOf(const Picture& p, const Rect& box);

// Whether a check id names a fault another change is known to fix (KnownFaults.cpp); its fault.
std::optional<std::string> knownFault(const std::string& checkId);

}  // namespace walk
}  // namespace lumivex::testing
