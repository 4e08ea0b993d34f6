#include "Walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "TrayHost.h"
#include "VirtualDisplay.h"
#include "support/PrivateDesktop.h"

// Xlib's macros clash with gtest's and Qt's names: its headers come last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace lumivex::testing::walk {

namespace {

using Steady = std::chrono::steady_clock;

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool pollUntil(const std::function<bool()>& condition, double seconds, int everyMs = 20) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (true) {
        if (condition()) return true;
        if (Steady::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
}

// A zone of the tz database in which it is about `hour` o'clock now (Etc/GMT-N is UTC+N).
std::string zoneForHour(int hour) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    int offset = hour - utc.tm_hour;
    while (offset > 14) offset -= 24;
    while (offset < -12) offset += 24;
    if (offset == 0) return "Etc/UTC";
    return offset > 0 ? "Etc/GMT-" + std::to_string(offset) : "Etc/GMT+" + std::to_string(-offset);
}

double channel(int c) {
    const double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double luminance(int r, int g, int b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

// "#rrggbb" or "#aarrggbb"; a colour all but transparent reads as none.
bool parseColour(const std::string& hex, int& r, int& g, int& b) {
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return false;
    const unsigned long v = std::strtoul(hex.c_str() + 1, nullptr, 16);
    if (hex.size() == 9 && ((v >> 24) & 0xff) < 26) return false;
    r = static_cast<int>((v >> 16) & 0xff);
    g = static_cast<int>((v >> 8) & 0xff);
    b = static_cast<int>(v & 0xff);
    return true;
}

std::string describe(const Widget& w) {
    std::string text = w.text().empty() ? w.accessible() : w.text();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return "\"" + text + "\" (" + w.cls() + (w.objectName().empty() ? "" : "#" + w.objectName()) +
           ")";
}

std::string slug(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
    }
    return out;
}

}  // namespace

const char* name(Profile profile) {
    return profile == Profile::noon ? "noon" : "night";
}

double contrast(int r1, int g1, int b1, int r2, int g2, int b2) {
    const double a = luminance(r1, g1, b1);
    const double b = luminance(r2, g2, b2);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double luminance(const Picture& p, int x, int y) {
    int r = 0, g = 0, b = 0;
    p.pixel(x, y, r, g, b);
    return luminance(r, g, b);
}

double fillOf(const Picture& p, const Rect& box) {
    std::vector<double> values;
    for (int y = box.y; y < box.y + box.h; y += 2) {
        for (int x = box.x; x < box.x + box.w; x += 2) {
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                values.push_back(luminance(p, x, y));
        }
    }
    if (values.empty()) return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

std::string base64(std::string_view bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    int value = 0, bits = -6;
    for (unsigned char c : bytes) {
        value = (value << 8) + c;
        bits += 8;
        while (bits >= 0) {
            encoded.push_back(digits[(value >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    if (bits > -6) encoded.push_back(digits[((value << 8) >> (bits + 8)) & 0x3F]);
    while (encoded.size() % 4) encoded.push_back('=');
    return encoded;
}

std::optional<Widget> door(const Snapshot& s) {
    for (const auto& w : s.widgets()) {
        if (w.objectName().rfind("door.", 0) == 0 && !w.visible().empty()) return w;
    }
    return std::nullopt;
}

bool doorSays(const Snapshot& s, const std::string& words) {
    return door(s).has_value() && s.hasTextContaining(words);
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool focusOn(const Snapshot& s, const std::string& name) {
    return s.focus().find("#" + name) != std::string::npos;
}

std::string storeGuarded() {
    const std::string rules =
        R"({"domainRules":[],"apps":[{"ruleID":"6F3C2A1E-0B7D-4C11-9E55-2D8A7B1C0F42",)"
        R"("bundleIdentifier":"steam","displayLabel":"Steam"}]})";
    return R"({"beta.didOnboard": true, "nurture.launcherOpened.v1": true, )"
           R"("ambientCategories.v1": ["Games & Gaming", "Adult", "Gambling"], )"
           R"("ambientRules.v1": {"$data": ")" +
           base64(rules) + "\"}}";
}

void addSteamEntry(const fs::path& home) {
    fs::create_directories(home / "data/applications");
    std::ofstream(home / "data/applications/steam.desktop")
        << "[Desktop Entry]\nType=Application\nName=Steam\nExec=steam\nStartupWMClass=steam\n";
}

std::string newsGuarded() {
    const std::string rules = R"({"domainRules":[{"ruleID":"3A7D2C10-5B4E-4F21-8C9A-0E1D2F3A4B5C",)"
                              R"("domain":"news.ycombinator.com"}],"apps":[]})";
    return R"({"beta.didOnboard": true, "nurture.launcherOpened.v1": true, )"
           R"("ambientCategories.v1": ["Adult", "Gambling"], )"
           R"("ambientRules.v1": {"$data": ")" +
           base64(rules) + "\"}}";
}

void addFirefoxEntry(const fs::path& home) {
    fs::create_directories(home / "data/applications");
    std::ofstream(home / "data/applications/firefox-esr.desktop")
        << "[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=firefox-esr\n"
           "StartupWMClass=firefox-esr\n";
}

void seedHistory(const fs::path& home) {
    fs::create_directories(home / "data/lumivex");
    std::ofstream log(home / "data/lumivex/beta-events.jsonl", std::ios::app);
    const std::time_t now = std::time(nullptr);
    int serial = 0;
    const auto event = [&](std::time_t at, const char* kind, const char* outcome,
                           const char* source) {
        std::tm utc{};
        ::gmtime_r(&at, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
        char id[40];
        std::snprintf(id, sizeof id, "5EED0000-0000-4000-8000-%012d", ++serial);
        log << R"({"at":")" << when << R"(","id":")" << id << R"(","kind":")" << kind
            << R"(","outcome":")" << outcome
            << R"(","scope":{"identifier":"gamesGaming","kind":"category"},"source":")" << source
            << "\"}\n";
    };
    for (int day = 1; day <= 7; ++day) {
        const std::time_t at = now - day * 86400 - (day % 3) * 3600;
        event(at, "doorRaisedOnFirstContact", "presented", "system");
        event(at + 20, day % 2 ? "leftTarget" : "continuedIntentionally",
              day % 2 ? "leftTarget" : "continuedIntentionally", "userAction");
    }
}

// ---- Rect, Snapshot, Picture ----

Rect Rect::of(const Json& box) {
    if (!box.is_array() || box.size() != 4) return {};
    return {box[0].get<int>(), box[1].get<int>(), box[2].get<int>(), box[3].get<int>()};
}

Rect Rect::intersected(const Rect& o) const {
    const int left = std::max(x, o.x);
    const int top = std::max(y, o.y);
    const int right = std::min(x + w, o.x + o.w);
    const int bottom = std::min(y + h, o.y + o.h);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

Snapshot::Snapshot(Json json) : json_(std::move(json)) {
    for (const auto& window : json_.value("windows", Json::array())) {
        std::string title = window.value("title", "");
        if (title.empty()) title = window.value("class", "");
        const bool active = window.value("active", false);
        const auto id = static_cast<long long>(window.value("windowId", 0.0));
        Widget top{window, title, active, id};
        top.json.erase("widgets");
        widgets_.push_back(top);
        for (const auto& widget : window.value("widgets", Json::array())) {
            // Faded out all but entirely: not there for a person.
            if (widget.value("opacity", 1.0) < 0.1) continue;
            widgets_.push_back(Widget{widget, title, active, id});
        }
    }
}

std::optional<Widget> Snapshot::withText(const std::string& text) const {
    for (const auto& w : widgets_) {
        if (w.text() == text || w.accessible() == text) return w;
    }
    // A control's spoken name may add its state after a comma ("…, Optional").
    for (const auto& w : widgets_) {
        if (w.accessible().rfind(text + ", ", 0) == 0 || w.text().rfind(text + ", ", 0) == 0)
            return w;
    }
    return std::nullopt;
}

std::optional<Widget> Snapshot::withTextIn(const std::string& window,
                                           const std::string& text) const {
    for (const auto& w : widgets_) {
        if (w.window == window && (w.text() == text || w.accessible() == text)) return w;
    }
    return std::nullopt;
}

std::optional<Widget> Snapshot::withName(const std::string& objectName) const {
    for (const auto& w : widgets_) {
        if (w.objectName() == objectName) return w;
    }
    return std::nullopt;
}

std::optional<Widget> Snapshot::ofClass(const std::string& cls) const {
    for (const auto& w : widgets_) {
        if (w.cls() == cls) return w;
    }
    return std::nullopt;
}

bool Snapshot::hasTextContaining(const std::string& part) const {
    for (const auto& w : widgets_) {
        if (w.text().find(part) != std::string::npos ||
            w.accessible().find(part) != std::string::npos)
            return true;
    }
    return false;
}

bool Snapshot::hasWindow(const std::string& title) const {
    for (const auto& window : json_.value("windows", Json::array())) {
        if (window.value("title", "") == title) return true;
    }
    return false;
}

std::optional<Rect> Snapshot::windowRect(const std::string& title) const {
    for (const auto& window : json_.value("windows", Json::array())) {
        if (window.value("title", "") == title) return Rect::of(window["rect"]);
    }
    return std::nullopt;
}

bool Snapshot::fading() const {
    for (const auto& w : widgets_) {
        const double o = w.json.value("opacity", 1.0);
        if (o < 0.95) return true;
    }
    return false;
}

std::string Snapshot::texts() const {
    std::string out;
    for (const auto& w : widgets_) {
        if (!w.text().empty() || !w.accessible().empty())
            out += "  [" + w.window + "] " + describe(w) + "\n";
    }
    return out;
}

bool Picture::save(const fs::path& path) const {
    QImage image(rgb.data(), width, height, width * 3, QImage::Format_RGB888);
    return image.save(QString::fromStdString(path.string()));
}

void Picture::pixel(int x, int y, int& r, int& g, int& b) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    r = rgb[i];
    g = rgb[i + 1];
    b = rgb[i + 2];
}

// ---- Desktop ----

namespace {

// Xlib ends the process when a connection's server goes. The walk says which, and ends what it
// started at once rather than through exit(), whose unwinding of statics may wait on them.
int serverLost(Display* display) {
    std::fprintf(stderr, "walk: the X server of %s went away; the walk cannot go on\n",
                 DisplayString(display));
    endAllChildren();
    std::_Exit(1);
}

}  // namespace

Desktop::Desktop(const std::string& screen) {
    XSetIOErrorHandler(serverLost);
    bus_ = std::make_unique<PrivateDesktop>();
    if (!bus_->startSessionBus() || !bus_->startAccessibilityBus()) {
        failure_ = bus_->why();
        return;
    }
    display_ = std::make_unique<VirtualDisplay>(screen);
    if (!display_->failure().empty()) {
        failure_ = display_->failure();
        return;
    }
    x_ = XOpenDisplay(display_->name().c_str());
    if (!x_) {
        failure_ = "cannot open " + display_->name();
        return;
    }
    // A desktop's usual keyboard: keys held down repeat.
    XAutoRepeatOn(x_);
    XkbSetAutoRepeatRate(x_, XkbUseCoreKbd, 500, 33);
    makeProbe();
    XSync(x_, False);
    if (!autoRepeatOn()) failure_ = "key auto-repeat did not turn on";
    tray_ = std::make_unique<TrayHost>(display_->name());
    if (!tray_->running()) failure_ = "the tray host did not start";
}

bool Desktop::clickTrayIcon() {
    int x = 0, y = 0;
    if (!pollUntil([&] { return tray_ && tray_->iconCentre(x, y); }, 30)) return false;
    click(x, y);
    return true;
}

void Desktop::stopTray() {
    tray_.reset();
}

bool Desktop::startTray() {
    tray_ = std::make_unique<TrayHost>(display_->name());
    return tray_->running();
}

bool Desktop::trayIconDocked() const {
    int x = 0, y = 0;
    return tray_ && tray_->iconCentre(x, y);
}

int Desktop::trayDockings() const {
    return tray_ ? tray_->dockings() : 0;
}

bool Desktop::displayGoesAndComesBack(const std::function<bool()>& whileGone, double seconds,
                                      bool withTray) {
    // The walk's own connections go first: Xlib would end the walk with its server.
    tray_.reset();
    if (x_) XCloseDisplay(x_);
    x_ = nullptr;
    probe_ = 0;
    display_->killServer();
    // Each way this can fail says which, for the flow's failure.
    const auto failed = [&](const std::string& why) {
        std::printf("walk: the display did not go and come back: %s\n", why.c_str());
        std::fflush(stdout);
        return false;
    };
    const bool gone = pollUntil(whileGone, seconds);
    if (!gone) failed("what was to hold while it was gone never held");
    if (!display_->restartServer())
        return failed("its X server or window manager did not start again: " + display_->failure());
    x_ = XOpenDisplay(display_->name().c_str());
    if (!x_) return failed("it did not take a connection again");
    XAutoRepeatOn(x_);
    XkbSetAutoRepeatRate(x_, XkbUseCoreKbd, 500, 33);
    makeProbe();
    XSync(x_, False);
    if (!autoRepeatOn()) return failed("key auto-repeat did not turn on again");
    if (!withTray) return gone;
    tray_ = std::make_unique<TrayHost>(display_->name());
    if (!tray_->running()) return failed("the tray host did not start again");
    return gone;
}

Desktop::~Desktop() {
    tray_.reset();
    if (x_) XCloseDisplay(x_);
    display_.reset();
    bus_.reset();
}

const std::string& Desktop::display() const {
    return display_->name();
}

std::vector<std::string> Desktop::environment() const {
    auto env = bus_->environment();
    env.push_back("DISPLAY=" + display_->name());
    return env;
}

bool Desktop::autoRepeatOn() {
    XKeyboardState state{};
    XGetKeyboardControl(x_, &state);
    return state.global_auto_repeat == AutoRepeatModeOn;
}

void Desktop::makeProbe() {
    probe_ = XCreateWindow(x_, DefaultRootWindow(x_), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                           CopyFromParent, 0, nullptr);
    XSelectInput(x_, probe_, PropertyChangeMask);
}

// The window manager holds a click on a window it manages (its grab focuses and raises the
// window first) and lets it go on to the app when it has handled it; what it does for a key it
// binds (closing a window) it does when it reads the key. It handles the events it is sent in
// order, so its answer to a request sent now comes after all of that: the frame's size it sets
// on the probe. A window manager that does not answer (it is not running) holds the walk up to
// the limit, then the walk goes on.
void Desktop::passWindowManager() {
    if (!x_) return;
    XSync(x_, False);
    if (!probe_) return;
    const Atom extents = XInternAtom(x_, "_NET_FRAME_EXTENTS", False);
    XEvent event{};
    // An answer to an earlier request that came after its limit is not this one's.
    while (XCheckTypedWindowEvent(x_, probe_, PropertyNotify, &event)) {
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe_;
    request.xclient.message_type = XInternAtom(x_, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(x_);
    const bool answered = pollUntil(
        [&] {
            while (XCheckTypedWindowEvent(x_, probe_, PropertyNotify, &event)) {
                if (event.xproperty.atom == extents) return true;
            }
            return false;
        },
        30, 2);
    if (!answered) {
        std::printf("walk: the window manager did not answer within 30 s; going on\n");
        std::fflush(stdout);
    }
}

void Desktop::pointerTo(int x, int y) {
    XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
}

void Desktop::move(int x, int y) {
    pointerTo(x, y);
    passWindowManager();
}

void Desktop::click(int x, int y, int button) {
    pointerTo(x, y);
    XTestFakeButtonEvent(x_, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(x_, static_cast<unsigned>(button), False, CurrentTime);
    passWindowManager();
}

void Desktop::scroll(int x, int y, int clicks) {
    pointerTo(x, y);
    const unsigned button = clicks < 0 ? 4 : 5;
    for (int i = 0; i < std::abs(clicks); ++i) {
        XTestFakeButtonEvent(x_, button, True, CurrentTime);
        XTestFakeButtonEvent(x_, button, False, CurrentTime);
    }
    passWindowManager();
}

void Desktop::press(unsigned long keysym) {
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), True, CurrentTime);
    passWindowManager();
}

void Desktop::release(unsigned long keysym) {
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), False, CurrentTime);
    passWindowManager();
}

void Desktop::key(unsigned long keysym, const std::vector<std::string>& modifiers) {
    std::vector<KeySym> held;
    for (const auto& m : modifiers) {
        held.push_back(m == "ctrl" ? XK_Control_L : m == "shift" ? XK_Shift_L : XK_Alt_L);
    }
    for (KeySym k : held) XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, k), True, CurrentTime);
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), True, CurrentTime);
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), False, CurrentTime);
    for (auto k = held.rbegin(); k != held.rend(); ++k) {
        XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, *k), False, CurrentTime);
    }
    passWindowManager();
}

void Desktop::type(const std::string& ascii) {
    for (char c : ascii) {
        KeySym symbol = NoSymbol;
        switch (c) {
            case ' ':
                symbol = XK_space;
                break;
            case '.':
                symbol = XK_period;
                break;
            case '/':
                symbol = XK_slash;
                break;
            case '-':
                symbol = XK_minus;
                break;
            case ':':
                symbol = XK_colon;
                break;
            case ',':
                symbol = XK_comma;
                break;
            case '\'':
                symbol = XK_apostrophe;
                break;
            default: {
                const char name[2] = {c, 0};
                symbol = XStringToKeysym(name);
            }
        }
        if (symbol == NoSymbol) continue;
        const KeyCode code = XKeysymToKeycode(x_, symbol);
        const bool shift = XkbKeycodeToKeysym(x_, code, 0, 0) != symbol;
        if (shift)
            key(symbol, {"shift"});
        else
            key(symbol);
    }
}

Picture Desktop::grab() {
    Picture picture;
    const int screen = DefaultScreen(x_);
    const int width = DisplayWidth(x_, screen);
    const int height = DisplayHeight(x_, screen);
    XImage* image = XGetImage(x_, RootWindow(x_, screen), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // The usual layout (32 bits a pixel, blue first) is read directly: pixel by pixel through
    // Xlib is slow under the sanitizers.
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
        image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff) {
        for (int y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const unsigned char*>(image->data) + y * image->bytes_per_line;
            unsigned char* out = picture.rgb.data() + static_cast<std::size_t>(y) * width * 3;
            for (int x = 0; x < width; ++x) {
                out[x * 3] = row[x * 4 + 2];
                out[x * 3 + 1] = row[x * 4 + 1];
                out[x * 3 + 2] = row[x * 4];
            }
        }
        XDestroyImage(image);
        return picture;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
            picture.rgb[i] = static_cast<unsigned char>((p >> 16) & 0xff);
            picture.rgb[i + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
            picture.rgb[i + 2] = static_cast<unsigned char>(p & 0xff);
        }
    }
    XDestroyImage(image);
    return picture;
}

// ---- App ----

App::App(Desktop& desktop, const fs::path& home, Setup setup)
    : desktop_(desktop), home_(home), hooks_(home / "hooks"), clockOffset_(setup.clockOffset) {
    for (const char* folder : {"config/lumivex", "data", "cache", "run", "hooks", "sanitizer"}) {
        fs::create_directories(home / folder);
    }
    ::chmod((home / "run").c_str(), 0700);
    for (const auto& entry : fs::directory_iterator(hooks_)) fs::remove(entry.path());
    ::mkfifo((hooks_ / "control").c_str(), 0600);
    if (!setup.settingsJson.empty()) {
        std::ofstream(home / "config/lumivex/lumivex.json") << setup.settingsJson << "\n";
    } else if (setup.onboarded && !fs::exists(home / "config/lumivex/lumivex.json")) {
        std::ofstream(home / "config/lumivex/lumivex.json")
            << R"({"beta.didOnboard": true, )"
            << (setup.launcherSeen ? R"("nurture.launcherOpened.v1": true, )" : "")
            << R"("ambientCategories.v1": ["Games & Gaming", "Adult", "Gambling"]})"
            << "\n";
    }

    std::vector<std::string> env = desktop.environment();
    const auto set = [&env](const std::string& name, const std::string& value) {
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
        env.push_back(name + "=" + value);
    };
    set("HOME", home.string());
    set("XDG_CONFIG_HOME", (home / "config").string());
    set("XDG_DATA_HOME", (home / "data").string());
    set("XDG_CACHE_HOME", (home / "cache").string());
    set("XDG_RUNTIME_DIR", (home / "run").string());
    set("QT_QPA_PLATFORM", "xcb");
    set("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    set("TZ", zoneForHour(setup.profile == Profile::noon ? 12 : 23));
    set("LANG", "C.UTF-8");
    const std::string reports = (home / "sanitizer" / "report").string();
    set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1:log_path=" + reports);
    set("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:log_path=" + reports);
    set("LUMIVEX_TEST_HOOKS_DIR", hooks_.string());
    set("LUMIVEX_TEST_CLOCK_OFFSET", std::to_string(static_cast<long long>(setup.clockOffset)));

    const std::string out = (home / "app.out").string();
    const pid_t walk = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The app ends with the walk, however the walk ends: left running, it would wait for its
        // display and come back on the next walk's X server of the same number.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != walk) ::_exit(127);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        std::vector<char*> envp;
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = LUMIVEX_APP;
        std::string hidden = "--hidden";
        char* argv[] = {program.data(), setup.hidden ? hidden.data() : nullptr, nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
}

App::~App() {
    terminate();
    if (fifo_ >= 0) ::close(fifo_);
}

bool App::alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid_) {
        exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    pid_ = -1;
    return false;
}

bool App::waitForExit(double seconds) {
    return pollUntil([this] { return !alive(); }, seconds);
}

void App::terminate() {
    if (!alive()) return;
    ::kill(pid_, SIGTERM);
    if (!waitForExit(30)) {
        ::kill(pid_, SIGKILL);
        waitForExit(10);
    }
}

std::string App::output() const {
    return contents(home_ / "app.out");
}

std::string App::diagnostics() const {
    return contents(home_ / "data/Lumivex/classifier.log");
}

std::string App::events() const {
    return contents(home_ / "data/lumivex/beta-events.jsonl");
}

std::vector<fs::path> App::sanitizerReports() const {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(home_ / "sanitizer", ignored)) {
        if (entry.file_size(ignored) > 0) found.push_back(entry.path());
    }
    return found;
}

std::optional<Json> App::request(const std::string& command) {
    if (!alive()) return std::nullopt;
    if (fifo_ < 0) {
        // The app opens its end once it is up.
        pollUntil(
            [&] {
                fifo_ = ::open((hooks_ / "control").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return fifo_ >= 0 || !alive();
            },
            120, 50);
        if (fifo_ < 0) return std::nullopt;
    }
    const int number = ++requests_;
    const std::string line = std::to_string(number) + " " + command + "\n";
    if (::write(fifo_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return std::nullopt;
    }
    const fs::path reply = hooks_ / ("reply-" + std::to_string(number) + ".json");
    if (!pollUntil([&] { return fs::exists(reply) || !alive(); }, 60, 5) || !fs::exists(reply)) {
        return std::nullopt;
    }
    auto json = Json::parse(contents(reply), nullptr, false);
    // The latest answer stays beside the profile, for a look after a failure.
    fs::rename(reply, home_ / "last-answer.json");
    if (json.is_discarded()) return std::nullopt;
    return json;
}

std::optional<Snapshot> App::snapshot() {
    auto json = request("dump");
    if (!json) return std::nullopt;
    return Snapshot(std::move(*json));
}

bool App::advanceClock(double seconds) {
    auto json = request("advance " + std::to_string(seconds));
    if (!json) return false;
    clockOffset_ = json->value("clockOffset", clockOffset_);
    return true;
}

bool App::advanceSky(double seconds) {
    return request("sky " + std::to_string(seconds)).has_value();
}

bool App::repaint() {
    return request("repaint").has_value();
}

// ---- Walk ----

Walk::Walk(const std::string& flow, Profile profile, const std::string& screen)
    : flow_(flow), profile_(profile), started_(std::chrono::steady_clock::now()) {
    // Several worktrees may walk at once: LUMIVEX_WALK_SHOTS names a folder of one's own.
    const char* shots = std::getenv("LUMIVEX_WALK_SHOTS");
    shots_ = fs::path(shots && *shots ? shots : "/tmp/shots-walk") / (flow + "-" + name(profile));
    std::error_code ignored;
    fs::remove_all(shots_, ignored);
    fs::create_directories(shots_, ignored);
    // On a machine shared with other X servers a display number can be taken between Xvfb's
    // choice and the first connection: a desktop that does not come up is started again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        desktop_.reset();
        desktop_ = std::make_unique<Desktop>(screen);
        failure_ = desktop_->failure();
        if (failure_.empty()) break;
        std::printf("walk: the desktop did not start (%s); again\n", failure_.c_str());
    }
}

Walk::~Walk() {
    if (app_) {
        app_->terminate();
        for (const auto& report : app_->sanitizerReports()) {
            fail(std::string(name(profile_)) + "/end/sanitizer",
                 report.string() + ":\n" + contents(report).substr(0, 6000));
        }
    }
    app_.reset();
    desktop_.reset();
    if (::testing::Test::HasFailure()) {
        temp_.keep();
        std::printf("walk: the profile stays in %s\n", home_.c_str());
    }
}

bool Walk::launch(App::Setup setup) {
    setup.profile = profile_;
    launcherSeen_ = setup.launcherSeen;
    if (app_) setup.clockOffset = std::max(setup.clockOffset, app_->clockOffset());
    // The pointer waits in a corner, away from where the window comes up.
    desktop_->move(2, 898);
    app_ = std::make_unique<App>(*desktop_, home_, setup);
    outputSeen_ = app_->output().size();
    if (setup.hidden) {
        // Without its window the app is up once its hooks answer (its tray icon is made first).
        if (!app_->snapshot() || !app_->alive()) {
            failure_ = "the app did not start:\n" + app_->output();
            return false;
        }
        return true;
    }
    const bool shown = pollUntil(
        [&] {
            return app_->output().find("lumivex: window shown") != std::string::npos ||
                   !app_->alive();
        },
        300, 50);
    if (!shown || !app_->alive()) {
        failure_ = "the app did not show its window:\n" + app_->output();
        return false;
    }
    // The window a person just opened is the one they use: when the window manager left it in
    // the background, it comes to the front.
    raiseApp();
    return settle();
}

bool Walk::raiseApp() {
    // As a click on its title would: the window manager is asked to activate it.
    return pollUntil(
        [&] {
            const auto snap = app_->snapshot();
            if (!snap) return !app_->alive();
            for (const auto& w : snap->widgets()) {
                if (w.cls() != "QMainWindow") continue;
                if (w.windowActive) return true;
                desktop_->virtualDisplay().activate(static_cast<std::uint32_t>(w.windowId));
                return false;
            }
            return false;
        },
        30, 200);
}

void Walk::endApp() {
    if (app_) app_->terminate();
}

namespace {

// The widgets of a look, where they are, how opaque they and their texts' ink are (in
// twentieths) and whether they are still arriving: a look with a fade under way (Home's first
// demonstration of the launcher, the moon line and its hint crossing over) is not settled, nor
// the same as one a moment later.
std::vector<std::string> signature(const Snapshot& s) {
    std::vector<std::string> out;
    for (const auto& w : s.widgets()) {
        std::string one =
            w.cls() + "#" + w.objectName() + w.json["rect"].dump() + w.json["visible"].dump();
        one += "@" + std::to_string(std::lround(w.json.value("opacity", 1.0) * 20));
        one += "~" + std::to_string(std::lround(w.json.value("ink", 1.0) * 20));
        if (w.json.value("arriving", false)) one += " arriving";
        out.push_back(std::move(one));
    }
    return out;
}

// What differs between two looks, or is still arriving: what kept a look from settling.
std::string unsettled(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    std::string out;
    for (const auto& one : now) {
        if (one.find(" arriving") != std::string::npos ||
            std::find(before.begin(), before.end(), one) == before.end())
            out += "  " + one + "\n";
    }
    if (before.size() != now.size())
        out += "  " + std::to_string(before.size()) + " widgets, then " +
               std::to_string(now.size()) + "\n";
    return out;
}

}  // namespace

bool Walk::settle(double seconds) {
    // Two looks a moment apart with the same widgets in the same places, none still arriving.
    std::vector<std::string> previous, before;
    const bool settled = pollUntil(
        [&] {
            auto snap = app_->snapshot();
            if (!snap) return !app_->alive();
            last_ = *snap;
            auto now = signature(*snap);
            const bool same =
                now == previous && std::none_of(now.begin(), now.end(), [](const auto& one) {
                    return one.find(" arriving") != std::string::npos;
                });
            before = std::move(previous);
            previous = std::move(now);
            return same;
        },
        seconds, 100);
    // Told, not failed: the step that waited for the look says what it needed.
    if (!settled) {
        std::printf("walk: %s: the look never held still; between its last two looks:\n%s",
                    name(profile_), unsettled(before, previous).c_str());
        std::fflush(stdout);
    }
    return settled;
}

bool Walk::waitFor(const std::string& what, const std::function<bool(const Snapshot&)>& condition,
                   double seconds) {
    const bool held = pollUntil(
        [&] {
            auto snap = app_->snapshot();
            if (!snap) return !app_->alive();
            last_ = *snap;
            return condition(*snap);
        },
        seconds, 100);
    if (!held || !app_->alive()) {
        fail(std::string(name(profile_)) + "/" + what + "/wait",
             "waited in vain for " + what + (app_->alive() ? "" : " (the app ended)") +
                 "\nvisible texts:\n" + last_.texts());
        return false;
    }
    return settle();
}

bool Walk::comes(const std::function<bool(const Snapshot&)>& condition, double seconds) {
    const bool held = pollUntil(
        [&] {
            auto snap = app_->snapshot();
            if (!snap) return !app_->alive();
            last_ = *snap;
            return condition(*snap);
        },
        seconds, 100);
    return held && app_->alive() && settle();
}

bool Walk::clickText(const std::string& text, double seconds) {
    std::optional<Widget> target;
    if (!waitFor(
            "\"" + text + "\" shown",
            [&](const Snapshot& s) {
                target = s.withText(text);
                return target && !target->visible().empty();
            },
            seconds))
        return false;
    const Rect r = target->visible();
    desktop_->click(r.cx(), r.cy());
    return true;
}

bool Walk::clickName(const std::string& objectName, double seconds) {
    std::optional<Widget> target;
    if (!waitFor(
            objectName + " shown",
            [&](const Snapshot& s) {
                target = s.withName(objectName);
                return target && !target->visible().empty();
            },
            seconds))
        return false;
    const Rect r = target->visible();
    desktop_->click(r.cx(), r.cy());
    return true;
}

bool Walk::startFocusByKeys() {
    desktop().key(XK_f, {"ctrl", "shift"});
    return waitFor("the Focus running",
                   [](const Snapshot& s) { return s.withName("ax.home.endFocus").has_value(); });
}

bool Walk::waitForHomeAtRest() {
    if (!launcherSeen_)
        pollUntil(
            [&] {
                auto snap = app_->snapshot();
                return !snap || snap->withName("ax.startFocus").has_value();
            },
            20, 100);
    return waitFor("Home at rest", [](const Snapshot& s) {
        return s.withName("ax.moon") && !s.withName("ax.startFocus");
    });
}

bool Walk::hoverText(const std::string& text, double seconds) {
    std::optional<Widget> target;
    if (!waitFor(
            "\"" + text + "\" shown",
            [&](const Snapshot& s) {
                target = s.withText(text);
                return target && !target->visible().empty();
            },
            seconds))
        return false;
    const Rect r = target->visible();
    desktop_->move(r.cx(), r.cy());
    return true;
}

void Walk::fail(const std::string& id, const std::string& message) {
    std::optional<std::string> fault = knownFault(id);
    if (!fault && knownStop_) fault = *knownStop_;  // what follows from a known crash
    if (fault) {
        const bool stops =
            id.find("/wait") != std::string::npos || id.find("/alive") != std::string::npos;
        if (stops && !knownStop_) knownStop_ = *fault;
        std::printf("walk: KNOWN FAULT (%s) %s: %s\n", fault->c_str(), id.c_str(),
                    message.substr(0, 300).c_str());
        return;
    }
    ADD_FAILURE() << "[" << flow_ << "] " << id << ": " << message;
}

void Walk::expect(const std::string& step, const std::string& what, bool held,
                  const std::string& detail) {
    if (held) return;
    fail(std::string(name(profile_)) + "/" + step + "/expect:" + what,
         "expected " + what + (detail.empty() ? "" : "\n" + detail) + "\nvisible texts:\n" +
             last_.texts());
}

void Walk::check(const std::string& step, const std::vector<std::string>& windows) {
    const std::string prefix = std::string(name(profile_)) + "/" + step;
    std::printf("walk: %5.1f s  %s\n",
                std::chrono::duration<double>(Steady::now() - started_).count(), prefix.c_str());
    std::fflush(stdout);
    if (!app_->alive()) {
        fail(prefix + "/alive", "the app ended with " + std::to_string(app_->exitCode()) + "\n" +
                                    app_->output().substr(0, 4000));
        return;
    }
    for (const auto& report : app_->sanitizerReports()) {
        fail(prefix + "/sanitizer", contents(report).substr(0, 4000));
        fs::remove(report);
    }
    // Qt's warnings about the app's own code (a refused connection, a painter misused).
    {
        const std::string output = app_->output();
        std::istringstream lines(output.substr(std::min(outputSeen_, output.size())));
        outputSeen_ = output.size();
        for (std::string line; std::getline(lines, line);) {
            if (line.find("QObject::") != std::string::npos ||
                line.find("QPainter::") != std::string::npos ||
                line.find("QWidget::") != std::string::npos) {
                fail(prefix + "/qt-warning:" + line.substr(0, 60), line);
            }
        }
    }
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++shot_);

    // The picture is judged once the screen holds still (a fade in has ended). Then drawing every
    // window again changes nothing: what does change is old pixels a scroll or a change left
    // behind. A screen that does not hold still within a few seconds (the sky drifting) is judged
    // as it is, and not for stale pixels. The picture is judged against the widgets as they were
    // when it was taken: when they moved while the screen came to rest (Home's first
    // demonstration of the launcher closing), the widgets and the picture are taken again.
    Snapshot snap;
    Picture still;
    bool steady = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        settle();
        snap = last_;
        still = desktop_->grab();
        steady = pollUntil(
            [&] {
                Picture next = desktop_->grab();
                const bool same = next.rgb == still.rgb;
                still = std::move(next);
                return same;
            },
            3, 100);
        const auto after = app_->snapshot();
        if (!after || signature(*after) == signature(snap)) break;
    }
    const Picture picture = still;
    picture.save(shots_ / (std::string(number) + "-" + slug(step) + ".png"));
    // A tooltip comes and goes on its own timer: with one up, what a redraw changes is no proof
    // of old pixels.
    const bool tooltip = std::any_of(snap.widgets().begin(), snap.widgets().end(),
                                     [](const Widget& w) { return w.cls() == "QTipLabel"; });
    if (steady && !tooltip && app_->repaint()) {
        const Picture again = desktop_->grab();
        // A text that changed meanwhile (a running clock's second) is drawn anew, not stale.
        std::vector<Rect> changed;
        // Widgets that moved or faded between the two pictures (a demonstration going on) make
        // what the redraw changed no proof of old pixels.
        bool moved = false;
        bool skyMoved = false;
        if (const auto after = app_->snapshot()) {
            moved = signature(*after) != signature(snap);
            // A new frame of the sky between the two pictures (a slow frame of a sky that
            // moves on its own can leave the screen still for a moment) is no proof either.
            const auto skyFrames = [](const Snapshot& s) {
                std::vector<std::string> out;
                for (const auto& w : s.widgets())
                    if (w.json.contains("skyFrame")) out.push_back(w.json["skyFrame"].dump());
                return out;
            };
            if (!moved && skyFrames(*after) != skyFrames(snap)) {
                skyMoved = true;
                moved = true;
            }
            const auto textsOf = [](const Snapshot& s) {
                std::vector<std::string> out;
                for (const auto& w : s.widgets()) out.push_back(w.text() + "\n" + w.accessible());
                return out;
            };
            const auto before = textsOf(snap);
            const auto now = textsOf(*after);
            for (const auto& w : after->widgets()) {
                if (std::find(before.begin(), before.end(), w.text() + "\n" + w.accessible()) ==
                    before.end())
                    changed.push_back(w.visible());
            }
            for (const auto& w : snap.widgets()) {
                if (std::find(now.begin(), now.end(), w.text() + "\n" + w.accessible()) ==
                    now.end())
                    changed.push_back(w.visible());
            }
        }
        const auto inChanged = [&](int x, int y) {
            return std::any_of(changed.begin(), changed.end(),
                               [&](const Rect& r) { return r.contains(x, y); });
        };
        if (moved)
            std::printf("walk: %s %s while drawn again; not judged for old pixels\n",
                        prefix.c_str(), skyMoved ? "showed a new frame of the sky" : "moved");
        for (const auto& w : snap.widgets()) {
            if (moved) break;
            if (!w.json.contains("windowId") || !w.windowActive) continue;
            const Rect area = w.rect().intersected({0, 0, picture.width, picture.height});
            int stale = 0;
            for (int y = area.y; y < area.y + area.h; ++y) {
                for (int x = area.x; x < area.x + area.w; ++x) {
                    int r1, g1, b1, r2, g2, b2;
                    still.pixel(x, y, r1, g1, b1);
                    again.pixel(x, y, r2, g2, b2);
                    if (std::max({std::abs(r1 - r2), std::abs(g1 - g2), std::abs(b1 - b2)}) > 80 &&
                        !inChanged(x, y)) {
                        ++stale;
                    }
                }
            }
            if (stale > 300) {
                still.save(shots_ / (std::string(number) + "-" + slug(step) + "-before.png"));
                again.save(shots_ / (std::string(number) + "-" + slug(step) + "-redrawn.png"));
                fail(prefix + "/stale", std::to_string(stale) +
                                            " pixels of the window changed when it was drawn "
                                            "again: the screen kept old pixels");
            }
        }
    }

    const auto checked = [&](const Widget& w) {
        if (windows.empty()) return w.windowActive;
        return std::find(windows.begin(), windows.end(), w.window) != windows.end() ||
               std::find(windows.begin(), windows.end(), w.windowKey()) != windows.end();
    };
    struct Text {
        Widget widget;
        Rect rect;
    };
    std::vector<Text> texts;
    const Rect screen{0, 0, picture.width, picture.height};
    for (const auto& w : snap.widgets()) {
        if (!checked(w) || w.text().empty() || !w.json.contains("textRect")) continue;
        if (w.json.value("covered", false)) continue;  // under a panel or a popup
        // Drawn in a fully transparent ink: not shown (the hooks say how much ink is drawn).
        if (w.json.value("ink", 1.0) <= 0) continue;
        const Rect r = Rect::of(w.json["textRect"]).intersected(w.visible()).intersected(screen);
        if (r.w * r.h < 12) continue;
        texts.push_back({w, r});
    }

    for (const auto& [w, r] : texts) {
        if (!w.enabled()) continue;  // a control that cannot be used is exempt
        int tr = 0, tg = 0, tb = 0;
        if (!parseColour(w.json.value("color", ""), tr, tg, tb)) continue;
        // A widget that draws its own text may not draw it in its palette's colour: then the
        // text's colour is read from the picture, as the pixel farthest from the surroundings.
        // A button that paints its own words (class QAbstractButton: a link, a term of a
        // picker) draws them where the hooks cannot know: its text is not judged here.
        if (w.cls() == "QAbstractButton") continue;
        static const std::vector<std::string> standard{"QLabel",      "QCheckBox",   "QRadioButton",
                                                       "QLineEdit",   "QPushButton", "QComboBox",
                                                       "PaintedWords"};
        // Qt's own widgets draw in their palette's colour; a widget that paints itself may not.
        const bool standardWidget =
            std::find(standard.begin(), standard.end(), w.cls()) != standard.end();
        // The palette's colour is the text's when the text's box holds clearly more of it than
        // the pixels around the box (a dark sky has dark pixels everywhere: a label drawn in
        // its own colour over it must not be judged in its palette's black).
        const auto near = [&](int x, int y) {
            int pr, pg, pb;
            picture.pixel(x, y, pr, pg, pb);
            return std::abs(pr - tr) + std::abs(pg - tg) + std::abs(pb - tb) < 48;
        };
        bool drawn = false;
        if (standardWidget) {
            int inside = 0, around = 0, aroundAll = 0;
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) inside += near(x, y);
            }
            for (int x = r.x - 3; x < r.x + r.w + 3; ++x) {
                for (int y : {r.y - 3, r.y + r.h + 2}) {
                    if (!screen.contains(x, y)) continue;
                    ++aroundAll;
                    around += near(x, y);
                }
            }
            const double insideShare = double(inside) / std::max(1, r.w * r.h);
            const double aroundShare = double(around) / std::max(1, aroundAll);
            drawn = inside > 0 && insideShare > 2 * aroundShare + 0.01;
        }
        if (!drawn) {
            const int mx = r.x + r.w / 2;
            const int my = std::max(0, r.y - 3);
            int br, bg, bb;
            picture.pixel(mx, my, br, bg, bb);
            double best = 0;
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) {
                    int pr, pg, pb;
                    picture.pixel(x, y, pr, pg, pb);
                    const double c = contrast(pr, pg, pb, br, bg, bb);
                    if (c > best) {
                        best = c;
                        tr = pr;
                        tg = pg;
                        tb = pb;
                    }
                }
            }
        }
        // What a reader sees: the strokes against the pixels right around them, two and three
        // pixels out (the first pixel out is the strokes' own anti-aliasing), inside the widget
        // where it has room. Strokes are the pixels of the text's box within 1.25:1 of its colour;
        // where none are found, or the whole box is of that colour (text all but invisible), the
        // pixels around the box stand in for them.
        const Rect widget = w.visible().intersected(screen);
        std::vector<double> ring;
        const auto sampleBox = [&](const Rect& limit) {
            ring.clear();
            for (int d = 2; d <= 3; ++d) {
                const int left = r.x - d, right = r.x + r.w - 1 + d;
                const int top = r.y - d, bottom = r.y + r.h - 1 + d;
                for (int x = left; x <= right; ++x) {
                    for (int y : {top, bottom}) {
                        if (!limit.contains(x, y)) continue;
                        int pr, pg, pb;
                        picture.pixel(x, y, pr, pg, pb);
                        ring.push_back(contrast(tr, tg, tb, pr, pg, pb));
                    }
                }
                for (int y = top + 1; y < bottom; ++y) {
                    for (int x : {left, right}) {
                        if (!limit.contains(x, y)) continue;
                        int pr, pg, pb;
                        picture.pixel(x, y, pr, pg, pb);
                        ring.push_back(contrast(tr, tg, tb, pr, pg, pb));
                    }
                }
            }
        };
        // The strokes, in the box widened by the three pixels around it.
        const Rect area{r.x - 3, r.y - 3, r.w + 6, r.h + 6};
        std::vector<unsigned char> ink(static_cast<std::size_t>(area.w * area.h), 0);
        int strokes = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                int pr, pg, pb;
                picture.pixel(x, y, pr, pg, pb);
                if (contrast(tr, tg, tb, pr, pg, pb) >= 1.25) continue;
                ink[static_cast<std::size_t>((y - area.y) * area.w + (x - area.x))] = 1;
                ++strokes;
            }
        }
        const auto sampleStrokes = [&](const Rect& limit) {
            ring.clear();
            // The distance of each pixel from the nearest stroke, in whole pixels (up to 4).
            std::vector<int> distance(ink.size(), 4);
            for (int y = 0; y < area.h; ++y) {
                for (int x = 0; x < area.w; ++x) {
                    if (!ink[static_cast<std::size_t>(y * area.w + x)]) continue;
                    for (int dy = -3; dy <= 3; ++dy) {
                        for (int dx = -3; dx <= 3; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= area.w || ny >= area.h) continue;
                            int& d = distance[static_cast<std::size_t>(ny * area.w + nx)];
                            d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                        }
                    }
                }
            }
            for (int y = 0; y < area.h; ++y) {
                for (int x = 0; x < area.w; ++x) {
                    const int d = distance[static_cast<std::size_t>(y * area.w + x)];
                    if (d < 2 || d > 3 || !limit.contains(area.x + x, area.y + y)) continue;
                    int pr, pg, pb;
                    picture.pixel(area.x + x, area.y + y, pr, pg, pb);
                    ring.push_back(contrast(tr, tg, tb, pr, pg, pb));
                }
            }
        };
        const double inkShare = double(strokes) / std::max(1, r.w * r.h);
        if (strokes >= 3 && inkShare < 0.6) {
            sampleStrokes(widget);
            if (ring.size() < 24) sampleStrokes(screen);
        } else {
            sampleBox(widget);
            if (ring.size() < 24) sampleBox(screen);
        }
        if (ring.size() < 8) continue;
        std::sort(ring.begin(), ring.end());
        // The lower quartile: the background where it is closest to the text, past the odd
        // stray pixel of a glyph drawn larger than its widget says.
        const double worst = ring[ring.size() / 4];
        const int px = w.json.value("px", 13);
        const bool large = px >= 24 || (w.json.value("bold", false) && px >= 19);
        const double needed = large ? 3.0 : 4.5;
        if (worst + 0.05 < needed) {
            char detail[160];
            std::snprintf(detail, sizeof detail,
                          "contrast %.2f:1 < %.1f:1 (colour %s, %dpx) at %d,%d %dx%d", worst,
                          needed, w.json.value("color", "").c_str(), px, r.x, r.y, r.w, r.h);
            fail(prefix + "/contrast:" + w.text(), describe(w) + " " + detail);
        }
    }

    // A control drawn as a symbol alone (it has a spoken name but no text) stands out from what
    // is under it: its most distinct pixel against the ring around it reaches 3:1.
    for (const auto& w : snap.widgets()) {
        if (!checked(w) || !w.text().empty() || w.accessible().empty() || !w.enabled()) continue;
        if (w.json.value("covered", false)) continue;
        if (w.cls().find("Button") == std::string::npos &&
            w.cls().find("Glyph") == std::string::npos)
            continue;
        const Rect r = w.visible().intersected(screen);
        if (r.w < 8 || r.h < 8 || r.w * r.h > 120 * 120) continue;
        // A control whose words are a label of its own is judged by that label's contrast.
        const bool labelled = std::any_of(texts.begin(), texts.end(), [&](const auto& t) {
            return r.contains(t.rect.cx(), t.rect.cy());
        });
        if (labelled) continue;
        std::vector<int> ringLum;
        std::vector<std::array<int, 3>> ringPixels;
        for (int x = r.x - 2; x < r.x + r.w + 2; ++x) {
            for (int y : {r.y - 2, r.y + r.h + 1}) {
                if (!screen.contains(x, y)) continue;
                std::array<int, 3> p{};
                picture.pixel(x, y, p[0], p[1], p[2]);
                ringPixels.push_back(p);
            }
        }
        if (ringPixels.size() < 8) continue;
        std::sort(ringPixels.begin(), ringPixels.end(), [](const auto& a, const auto& b) {
            return luminance(a[0], a[1], a[2]) < luminance(b[0], b[1], b[2]);
        });
        const auto bg = ringPixels[ringPixels.size() / 2];
        double best = 1;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                int pr, pg, pb;
                picture.pixel(x, y, pr, pg, pb);
                best = std::max(best, contrast(pr, pg, pb, bg[0], bg[1], bg[2]));
            }
        }
        if (best < 3.0) {
            char detail[96];
            std::snprintf(detail, sizeof detail, " is invisible: at best %.2f:1 against %d,%d,%d",
                          best, bg[0], bg[1], bg[2]);
            fail(prefix + "/glyph:" + w.accessible(), describe(w) + detail);
        }
    }

    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Rect both = texts[i].rect.intersected(texts[j].rect);
            if (both.w * both.h < 16 || std::min(both.w, both.h) < 3) continue;
            if (texts[i].widget.window != texts[j].widget.window) continue;
            fail(prefix + "/overlap:" + texts[i].widget.text() + "|" + texts[j].widget.text(),
                 describe(texts[i].widget) + " overlaps " + describe(texts[j].widget));
        }
    }
}

}  // namespace lumivex::testing::walk
