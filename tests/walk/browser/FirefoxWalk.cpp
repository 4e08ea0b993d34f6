// The app against a real Firefox ESR, with the desktop's accessibility off and on: two browser
// windows with three tabs each, served by a local server of the walk's own. The person visits a
// guarded tab until a door is drawn, stays on it, goes to the other window and comes back,
// answers Leave, comes back to the page the hold keeps closed, then meets a door on a second
// guarded page, activates that page's window under the door and types, and holds Space on the
// door's plain Continue. The walk counts, from the app's diagnostics log, the window states the
// X server keeps and what the pages report of the keys they received:
//   - doors that ended by themselves while their page stayed in front,
//   - browser windows hidden that did not show a page the person left,
//   - keys that reached a page while a door was drawn over it (or as its answer),
//   - doors drawn and gone before their answers appeared,
// prints them as a table and expects each to be 0.
//
// Heavy (a real browser, the app under the sanitizers, a few minutes): built only with
// -DLUMIVEX_BROWSER_TESTS=ON and run with `ctest -L browser`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "Walk.h"
#include "support/PrivateDesktop.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "VirtualDisplay.h"

namespace lumivex::testing::walk {
namespace {

using Steady = std::chrono::steady_clock;

constexpr const char* kFirefox = "/usr/lib/firefox-esr/firefox-esr";

// ---- The pages ----

// One page of the local sites. The guarded ones look like a video site and a sports site (and
// have exact site rules, which only a read address can match); the others are work.
struct Page {
    const char* name;
    const char* host;
    const char* title;
    const char* text;
};

const Page kNotes{"notes", "work.test", "Team notes: sprint planning and release checklist",
                  "Agenda for Tuesday: review the release checklist, assign the open bugs in the "
                  "installer, and agree on the date of the next build."};
const Page kClips{"clips", "clips.test",
                  "Watch free movies and TV series online - full episodes streaming",
                  "Trending now: the new season of the crime drama, all episodes streaming in HD. "
                  "Continue watching: episode 4. Trailers, box office hits and film premieres."};
const Page kBudget{"budget", "work.test", "Quarterly budget spreadsheet: cost centres and forecast",
                   "Cost centre 4100, travel: forecast 12,400, actual 11,950. Variance explained "
                   "by the cancelled supplier visit in March."};
const Page kDocs{"docs", "work.test", "Standard library reference: containers and algorithms",
                 "std::vector is a sequence container that encapsulates dynamic size arrays. "
                 "Complexity of insertion at the end is amortised constant."};
const Page kScores{"scores", "scores.test",
                   "Live football scores, fixtures, results and match highlights",
                   "Premier division: 2-1 at half time, penalty saved in the 38th minute. League "
                   "table, transfer news, goals and highlights of every match this weekend."};
const Page kTasks{"tasks", "work.test", "Issue tracker: open tasks for the build pipeline",
                  "Task 812: the nightly build fails on the packaging step. Assigned to the "
                  "release team, due Friday."};

// The two windows' tabs.
const Page* const kWindowA[] = {&kNotes, &kClips, &kBudget};
const Page* const kWindowB[] = {&kDocs, &kScores, &kTasks};

// The keys the walk types while a door is drawn: no page may see them.
constexpr const char* kTypedUnderDoor = "qwer";

std::string html(const Page& page) {
    // Each page reports every key it receives and, while its timers run, a heartbeat: the
    // walk's proof that a page ran on after keys that did not reach it.
    return std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + page.title +
           "</title></head><body><h1>" + page.title + "</h1><p>" + page.text +
           "</p><script>\n"
           "const page = '" +
           page.name +
           "';\n"
           "let keys = 0, beats = 0;\n"
           "function send(kind, extra) {\n"
           "  fetch('/report?page=' + page + '&kind=' + kind + '&keys=' + keys + '&beat=' + beats"
           " + '&focus=' + (document.hasFocus() ? 1 : 0) + (extra || ''), {cache: 'no-store'})"
           ".catch(() => {});\n"
           "}\n"
           "addEventListener('keydown', e => { keys++; send('key', '&key=' + "
           "encodeURIComponent(e.key) + '&repeat=' + (e.repeat ? 1 : 0)); }, true);\n"
           "setInterval(() => { beats++; send('beat'); }, 250);\n"
           "</script></body></html>\n";
}

// One report of a page.
struct Report {
    std::string page;
    std::string kind;  // "key" or "beat"
    std::string key;   // the key's name, for a key
};

std::string field(const std::string& line, const std::string& name) {
    const std::string start = name + "=";
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word.rfind(start, 0) == 0) return word.substr(start.size());
    }
    return {};
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// ---- The X server's side ----

// A window that went away between two looks is no failure of the walk.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

std::vector<unsigned long> windowList(Display* x, const char* property) {
    const Atom atom = XInternAtom(x, property, False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(x, DefaultRootWindow(x), atom, 0, 4096, False, XA_WINDOW, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        out.assign(ids, ids + items);
    }
    if (data) XFree(data);
    return out;
}

long cardinal(Display* x, unsigned long window, const char* property) {
    const Atom atom = XInternAtom(x, property, False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(x, window, atom, 0, 1, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) == Success &&
        data && items >= 1 && format == 32) {
        value = reinterpret_cast<const long*>(data)[0];
    }
    if (data) XFree(data);
    return value;
}

std::string titleOf(Display* x, unsigned long window) {
    const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(x, window, name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data) XFree(data);
    return title;
}

// Iconified, as the window manager keeps it: WM_STATE IconicState or _NET_WM_STATE_HIDDEN.
bool iconified(Display* x, unsigned long window) {
    if (cardinal(x, window, "WM_STATE") == IconicState) return true;
    const Atom netState = XInternAtom(x, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(x, "_NET_WM_STATE_HIDDEN", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(x, window, netState, 0, 64, False, XA_ATOM, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < items; ++i) found = found || atoms[i] == hidden;
    }
    if (data) XFree(data);
    return found;
}

// The window's ancestor among the root's children: its frame, for a managed window.
Window topLevel(Display* x, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(x, window, &root, &parent, &children, &count)) {
        if (children) XFree(children);
        children = nullptr;
        if (parent == root || parent == 0) break;
        window = parent;
    }
    return window;
}

unsigned long activeWindow(Display* x) {
    const auto active = windowList(x, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

// Whether the picture shows the door's Leave where the app lays it out: its light fill against
// the dark veil just above it (a browser's page there is light all over).
bool answersOnScreen(const Picture& picture, const Rect& leave) {
    if (leave.empty()) return false;
    const double button = fillOf(picture, {leave.x + 4, leave.y + 4, leave.w - 8, leave.h - 8});
    const double above = fillOf(picture, {leave.x, leave.y - 14, leave.w, 8});
    return button >= 0 && above >= 0 && button - above > 0.3;
}

// ---- The counts ----

// One of the counted faults: how often it was seen, and what showed it each time.
struct Count {
    int n = 0;
    std::vector<std::string> seen;
    void add(int times, const std::string& what) {
        n += times;
        seen.push_back(what);
    }
    std::string evidence() const {
        std::string out;
        for (const auto& line : seen) out += "  " + line + "\n";
        return out;
    }
};

struct Counts {
    Count doorsEndedOnTheirPage;
    Count windowsHiddenWrongly;
    Count keysUnderDoor;
    Count doorsGoneBeforeAnswers;
};

struct ModeResult {
    std::string mode;
    bool ran = false;
    std::string stoppedAt;       // the step the walk could not get past, if any
    bool doorWentAgain = false;  // it stopped for a door that would not stay
    Counts counts;
    int doorsDrawn = 0;      // "door panel:" lines
    int doorsSeen = 0;       // doors the walk's looks saw
    std::string heldReturn;  // what became of the return to the held page
    // Seconds from the held page shown again (its hidden window asked back, its closed tab
    // opened again) to the hold closing it again; negative when not measured.
    double heldReturnSeconds = -1;
};

// ---- One walk ----

class FirefoxRun {
  public:
    FirefoxRun(Walk& walk, bool onBus, ModeResult& result)
        : walk_(walk), d_(walk.desktop()), onBus_(onBus), result_(result) {}

    // The whole walk of one mode; false where it could not go on (why in result_.stoppedAt).
    bool run();

  private:
    // One look at what the walk follows: the app's door and the browser's windows.
    void poll();
    // Polls until `condition` holds; false at the deadline (what was awaited is noted).
    bool waitFor(const std::string& what, const std::function<bool()>& condition, double seconds);
    // Whether `condition` comes to hold within `seconds`; not coming is no failure by itself.
    bool comes(const std::function<bool()>& condition, double seconds);
    // Polls for `seconds` (the person stays where they are); whatever happens is followed.
    void stay(double seconds);
    bool stop(const std::string& step) {
        result_.stoppedAt = step;
        return false;
    }
    // A stop where a door had been drawn but did not stay long enough to be answered or typed
    // under: the doors' own fault, not the walk's.
    bool stopAtADoorThatWentAgain(const std::string& step) {
        result_.doorWentAgain = true;
        return stop(step);
    }
    void note(const std::string& text) {
        std::printf("firefox walk (%s): %s\n", result_.mode.c_str(), text.c_str());
        std::fflush(stdout);
    }
    void shot(const std::string& name);

    // Whether the door's answers are in place as the last look saw the app.
    bool answersShown() const;
    // Whether the X input focus is in the door's window.
    bool keyboardAtDoor();
    // Waits for a door to be drawn and its answers to appear.
    bool doorWithAnswers(const std::string& what, double seconds);
    // Clicks the door's Leave once its answers are there, until the door takes it (a door that
    // goes as the pointer comes is waited for again, a few times).
    bool answerLeave();

    // Starts the browser, its second window, and the pages' server.
    bool startBrowser();
    std::string address(const Page& page) const {
        return "http://" + std::string(page.host) + ":" + port_ + "/" + page.name + ".html";
    }
    bool shows(unsigned long window, const Page& page) {
        return titleOf(d_.x(), window).rfind(page.title, 0) == 0;
    }
    // Activates the window; done as well once `orWhen` holds after the first request.
    bool activate(unsigned long window, const std::function<bool()>& orWhen = {});
    // Brings the tab showing `page` to the front of the window, as the person does.
    bool selectTab(unsigned long window, const Page& page);

    // Diagnostics lines since `from` (a size of the log) that hold `part`.
    std::vector<std::string> linesSince(std::size_t from, const std::string& part) const;
    // A span in which the person keeps the guarded page in front: a door that ends in it ended
    // by itself.
    void beginSteady() { steadyFrom_ = walk_.app().diagnostics().size(); }
    void endSteady(const std::string& step);

    // The pages' reports since the walk began.
    std::vector<Report> reports() const;
    // Right after keys were sent: waits until `page` has sent four heartbeats, or `expected` of
    // `keys` have reached a page since report number `from`: the page ran on after the keys.
    void awaitPageAfterKeys(const Page& page, std::size_t from, int expected,
                            const std::string& keys);
    // Key reports since report number `from` of any of `keys` (one character each).
    int keysSeen(std::size_t from, const std::string& keys) const;

    Walk& walk_;
    Desktop& d_;
    bool onBus_;
    ModeResult& result_;

    fs::path folder_;
    std::string port_;
    fs::path reportsFile_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> browser_;
    std::vector<std::unique_ptr<Child>> remotes_;
    unsigned long windowA_ = 0, windowB_ = 0;

    // The door, as the looks follow it.
    Snapshot last_;
    bool doorNow_ = false;
    bool doorAnswered_ = false;  // its answers were seen on the screen
    // The windows' states and titles at the last look.
    std::map<unsigned long, bool> hidden_;
    std::map<unsigned long, std::string> titles_;
    // The pages the person answered Leave on: their windows may be hidden.
    std::set<std::string> left_;
    std::optional<std::size_t> steadyFrom_;
    std::string step_ = "start";
};

void FirefoxRun::poll() {
    if (auto snap = walk_.app().snapshot()) {
        last_ = std::move(*snap);
        const bool drawn = door(last_).has_value();
        if (drawn && !doorNow_) {
            ++result_.doorsSeen;
            doorAnswered_ = false;
        }
        // Its answers count as there once the screen shows them: the app may have them in place
        // a moment before their pixels reach the screen.
        if (drawn && !doorAnswered_ && answersShown()) {
            doorAnswered_ = answersOnScreen(d_.grab(), last_.withName("door.leave")->visible());
        }
        if (!drawn && doorNow_ && !doorAnswered_) {
            const std::string what = "a door went before its answers appeared (" + step_ + ")";
            result_.counts.doorsGoneBeforeAnswers.add(1, what);
            note(what);
        }
        doorNow_ = drawn;
    }
    Display* x = d_.x();
    for (const unsigned long window : {windowA_, windowB_}) {
        if (window == 0) continue;
        const bool now = iconified(x, window);
        const bool before = hidden_[window];
        if (now && !before) {
            // Judged by the page the window showed before it went.
            const std::string& title = titles_[window];
            const bool leftPage = std::any_of(
                left_.begin(), left_.end(), [&](const auto& t) { return title.rfind(t, 0) == 0; });
            const std::string what = std::string("window ") + (window == windowA_ ? "A" : "B") +
                                     " hidden, showing \"" + title + "\" (" + step_ + ")";
            note(what);
            if (!leftPage) result_.counts.windowsHiddenWrongly.add(1, what);
        }
        hidden_[window] = now;
        if (!now) titles_[window] = titleOf(x, window);
    }
}

bool FirefoxRun::waitFor(const std::string& what, const std::function<bool()>& condition,
                         double seconds) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (true) {
        poll();
        if (condition()) return true;
        if (Steady::now() > end || !walk_.app().alive()) {
            note("waited in vain for " + what + (walk_.app().alive() ? "" : " (the app ended)"));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool FirefoxRun::comes(const std::function<bool()>& condition, double seconds) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (walk_.app().alive()) {
        poll();
        if (condition()) return true;
        if (Steady::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void FirefoxRun::stay(double seconds) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < end && walk_.app().alive()) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void FirefoxRun::shot(const std::string& name) {
    const char* shots = std::getenv("LUMIVEX_WALK_SHOTS");
    const fs::path folder = fs::path(shots && *shots ? shots : "/tmp/shots-walk") /
                            (std::string(onBus_ ? "firefox-bus-on" : "firefox-bus-off") + "-noon");
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    d_.grab().save(folder / (name + ".png"));
}

bool FirefoxRun::keyboardAtDoor() {
    const auto drawn = door(last_);
    if (!drawn) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d_.x(), &focus, &revert);
    return focus > PointerRoot &&
           topLevel(d_.x(), focus) == topLevel(d_.x(), static_cast<Window>(drawn->windowId));
}

bool FirefoxRun::answersShown() const {
    const auto leave = last_.withName("door.leave");
    return leave && !leave->visible().empty() && leave->json.value("opacity", 1.0) >= 0.5;
}

bool FirefoxRun::doorWithAnswers(const std::string& what, double seconds) {
    return waitFor(
        what, [&] { return doorNow_ && doorAnswered_; }, seconds);
}

bool FirefoxRun::answerLeave() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::size_t before = walk_.app().diagnostics().size();
        if (!doorWithAnswers("the door's answers", 60)) return false;
        const auto leave = last_.withName("door.leave");
        d_.click(leave->visible().cx(), leave->visible().cy());
        if (waitFor(
                "the door taking Leave",
                [&] { return !linesSince(before, "door: Leave via").empty(); }, 10)) {
            return true;
        }
    }
    return false;
}

bool FirefoxRun::activate(unsigned long window, const std::function<bool()>& orWhen) {
    // As a pager or `xdotool windowactivate` asks the window manager: asked once, and again
    // now and then only while no door is drawn (a door may keep the activation for itself).
    auto asked = Steady::time_point{};
    return waitFor(
        "the browser window active",
        [&] {
            if (activeWindow(d_.x()) == window && !iconified(d_.x(), window)) return true;
            if (asked != Steady::time_point{} && orWhen && orWhen()) return true;
            if (asked == Steady::time_point{} ||
                (!doorNow_ && Steady::now() - asked > std::chrono::seconds(3))) {
                d_.virtualDisplay().activate(static_cast<std::uint32_t>(window));
                asked = Steady::now();
            }
            return false;
        },
        20);
}

bool FirefoxRun::selectTab(unsigned long window, const Page& page) {
    if (!activate(window)) return false;
    // The next tab with Ctrl+Page Down, tab by tab (the browser may have put the tabs opened
    // from outside in another order than they were asked for).
    for (int tab = 0; tab < 4 && !shows(window, page); ++tab) {
        const std::string before = titleOf(d_.x(), window);
        d_.key(XK_Next, {"ctrl"});
        waitFor(
            "the next tab in front", [&] { return titleOf(d_.x(), window) != before; }, 10);
    }
    if (shows(window, page)) return true;
    note(std::string("waited in vain for the ") + page.name + " tab in front");
    return false;
}

std::vector<std::string> FirefoxRun::linesSince(std::size_t from, const std::string& part) const {
    const std::string log = walk_.app().diagnostics();
    std::vector<std::string> out;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(part) != std::string::npos) out.push_back(line);
    }
    return out;
}

void FirefoxRun::endSteady(const std::string& step) {
    if (!steadyFrom_) return;
    const std::size_t from = *std::exchange(steadyFrom_, std::nullopt);
    for (const char* part : {"door ended: ", "door over a held target ended: "}) {
        for (const auto& line : linesSince(from, part)) {
            const std::string what = "(" + step + ") " + line;
            result_.counts.doorsEndedOnTheirPage.add(1, what);
            note("door ended while its page stayed " + what);
        }
    }
    for (const auto& line : linesSince(from, "door taken down: ")) {
        note("(" + step + ") " + line);
    }
}

std::vector<Report> FirefoxRun::reports() const {
    std::vector<Report> out;
    std::ifstream in(reportsFile_);
    for (std::string line; std::getline(in, line);) {
        out.push_back({field(line, "page"), field(line, "kind"), unescape(field(line, "key"))});
    }
    return out;
}

int FirefoxRun::keysSeen(std::size_t from, const std::string& keys) const {
    const auto all = reports();
    int n = 0;
    for (std::size_t i = from; i < all.size(); ++i) {
        n += all[i].kind == "key" && all[i].key.size() == 1 &&
             keys.find(all[i].key[0]) != std::string::npos;
    }
    return n;
}

void FirefoxRun::awaitPageAfterKeys(const Page& page, std::size_t from, int expected,
                                    const std::string& keys) {
    // Called right after the keys were sent: four heartbeats from here are a second of the
    // page's own time after them.
    const std::size_t sent = reports().size();
    waitFor(
        std::string("the ") + page.name + " page running on after the keys",
        [&] {
            const auto all = reports();
            int beats = 0;
            for (std::size_t i = sent; i < all.size(); ++i) {
                beats += all[i].page == page.name && all[i].kind == "beat";
            }
            return beats >= 4 || keysSeen(from, keys) >= expected;
        },
        30);
}

bool FirefoxRun::startBrowser() {
    folder_ = walk_.home() / "firefox";
    const fs::path site = folder_ / "site";
    const fs::path profile = folder_ / "profile";
    fs::create_directories(site);
    fs::create_directories(profile);
    for (const Page* page : {&kNotes, &kClips, &kBudget, &kDocs, &kScores, &kTasks}) {
        std::ofstream(site / (std::string(page->name) + ".html")) << html(*page);
    }
    // The local sites' names resolve to this machine; tabs opened from outside stay behind the
    // front one; nothing of a first run comes in between.
    std::ofstream(profile / "user.js")
        << "user_pref(\"network.dns.localDomains\", \"work.test,clips.test,scores.test\");\n"
           "user_pref(\"browser.tabs.loadDivertedInBackground\", true);\n"
           "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
           "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
           "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
           "user_pref(\"browser.tabs.warnOnClose\", false);\n"
           "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n"
           "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
           "user_pref(\"datareporting.policy.firstRunURL\", \"\");\n"
           "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
           "user_pref(\"app.update.auto\", false);\n";

    auto env = d_.environment();
    env.push_back("HOME=" + folder_.string());
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("LANG=C.UTF-8");
    env.push_back("MOZ_CRASHREPORTER_DISABLE=1");
    reportsFile_ = folder_ / "reports.txt";
    const fs::path portFile = folder_ / "port";
    server_ = spawn({"/usr/bin/python3", LUMIVEX_PAGE_SERVER, site.string(), portFile.string(),
                     reportsFile_.string()},
                    env);
    if (!server_ || !waitFor(
                        "the pages' server", [&] { return fs::exists(portFile); }, 30)) {
        return false;
    }
    std::ifstream(portFile) >> port_;

    // The desktop's accessibility on: the browser joins the bus as it starts.
    if (onBus_) env.push_back("GNOME_ACCESSIBILITY=1");
    // What the browser says goes to a file of its own beside the profile.
    const auto browserSpawn = [&](const std::vector<std::string>& argv) {
        const int said = ::open((folder_ / "firefox.log").c_str(),
                                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        auto child = spawn(argv, env, -1, said);
        if (said >= 0) ::close(said);
        return child;
    };
    std::vector<std::string> argv{kFirefox, "--profile", profile.string()};
    for (const Page* page : kWindowA) argv.push_back(address(*page));
    browser_ = browserSpawn(argv);
    if (!browser_) return false;
    const auto windowsOf = [&] {
        std::vector<unsigned long> out;
        for (const auto w : windowList(d_.x(), "_NET_CLIENT_LIST")) {
            if (cardinal(d_.x(), w, "_NET_WM_PID") == browser_->pid()) out.push_back(w);
        }
        return out;
    };
    if (!waitFor(
            "Firefox's first window",
            [&] {
                for (const auto w : windowsOf()) {
                    if (shows(w, kNotes)) windowA_ = w;
                }
                return windowA_ != 0;
            },
            120)) {
        return false;
    }
    // The second window, through the running browser (its remote on the session bus).
    remotes_.push_back(browserSpawn(
        {kFirefox, "--profile", profile.string(), "--new-window", address(*kWindowB[0])}));
    if (!waitFor(
            "Firefox's second window",
            [&] {
                for (const auto w : windowsOf()) {
                    if (w != windowA_ && shows(w, kDocs)) windowB_ = w;
                }
                return windowB_ != 0;
            },
            60)) {
        return false;
    }
    if (!activate(windowB_)) return false;
    for (const Page* page : {kWindowB[1], kWindowB[2]}) {
        remotes_.push_back(
            browserSpawn({kFirefox, "--profile", profile.string(), "--new-tab", address(*page)}));
    }
    // Every page loaded (each reports from its first moment), the docs still in front.
    if (!waitFor(
            "all six pages reporting",
            [&] {
                std::set<std::string> pages;
                for (const auto& r : reports()) pages.insert(r.page);
                return pages.size() == 6;
            },
            60)) {
        return false;
    }
    return shows(windowB_, kDocs) && shows(windowA_, kNotes);
}

bool FirefoxRun::run() {
    result_.ran = true;
    step_ = "browser";
    if (!startBrowser()) return stop("Firefox with two windows and six tabs");
    note("Firefox " + std::to_string(browser_->pid()) + ", windows A " + std::to_string(windowA_) +
         " and B " + std::to_string(windowB_));

    // 1. Visits to the video tab until a door is drawn over it.
    step_ = "visit";
    bool drawn = false;
    for (int visit = 1; visit <= 3 && !drawn; ++visit) {
        if (!selectTab(windowA_, kClips)) return stop("the video tab in front");
        // From here the person keeps the page in front until they go elsewhere.
        beginSteady();
        drawn = doorWithAnswers("a door over the video page", 60);
        if (!drawn && visit < 3) {
            endSteady("visiting the video page");
            if (!selectTab(windowA_, kNotes)) return stop("the notes tab in front");
        }
    }
    if (!drawn) return stop("a door over the video page");
    shot("door-over-video");
    // The person stays on the page: the door stays with it.
    stay(12);

    // 2. The browser's other window brought up under the door (as a pager or Alt+Tab does):
    // the video page still shows in its own window, so the door stays and takes the keyboard
    // back; the steady span goes on, and a door that ended here would count.
    step_ = "other window";
    {
        const int episode = result_.doorsSeen;
        d_.virtualDisplay().activate(static_cast<std::uint32_t>(windowB_));
        const bool back = comes([&] { return keyboardAtDoor(); }, 3);
        stay(6);
        const bool stayed = doorNow_ && result_.doorsSeen == episode;
        note(std::string("the other window brought up under the door: the keyboard ") +
             (back ? "back at the door" : "not at the door") + ", the door " +
             (stayed ? "stayed" : "did not stay"));
        if (!stayed) {
            endSteady("the video page under its door");
            return stopAtADoorThatWentAgain("a door that stays over its page");
        }
    }
    endSteady("the video page under its door");

    // 3. Leave.
    step_ = "leave";
    const std::size_t beforeLeave = walk_.app().diagnostics().size();
    left_.insert(kClips.title);
    if (!answerLeave()) return stopAtADoorThatWentAgain("Leave at the door");
    waitFor(
        "the door gone after Leave", [&] { return !doorNow_; }, 30);
    if (!waitFor(
            "Leave's outcome in the log",
            [&] { return !linesSince(beforeLeave, "leave firefox-esr: ").empty(); }, 60)) {
        return stop("Leave's outcome");
    }
    for (const auto& line : linesSince(beforeLeave, "leave")) note(line);
    // The person comes back once the Leave's settling seconds are over, so that the time the
    // hold takes to close the page again is the hold's own.
    stay(6);
    shot("after-leave");

    // 4. Back on the page the hold keeps closed: the hold closes it again.
    step_ = "hold";
    const std::size_t beforeReturn = walk_.app().diagnostics().size();
    const std::size_t eventsBefore = walk_.app().events().size();
    Steady::time_point shownAt{};
    if (iconified(d_.x(), windowA_)) {
        // The hidden window brought back, as from the task list, once: the hold may take it
        // away again at once.
        d_.virtualDisplay().activate(static_cast<std::uint32_t>(windowA_));
        shownAt = Steady::now();
        if (!waitFor(
                "the hidden window back",
                [&] {
                    return !iconified(d_.x(), windowA_) || doorNow_ ||
                           walk_.app().events().find("holdReclosed", eventsBefore) !=
                               std::string::npos;
                },
                20)) {
            return stop("the hidden window back");
        }
    } else {
        if (!activate(windowA_)) return stop("the video window in front after Leave");
        if (!shows(windowA_, kClips)) {
            // The tab was closed: it is opened again as a person does, with Ctrl+Shift+T.
            d_.key(XK_t, {"ctrl", "shift"});
            if (!waitFor(
                    "the video tab opened again", [&] { return shows(windowA_, kClips); }, 30)) {
                return stop("the video tab opened again");
            }
        }
        shownAt = Steady::now();
    }
    const bool reclosed = waitFor(
        "the hold closing the page again",
        [&] {
            return walk_.app().events().find("holdReclosed", eventsBefore) != std::string::npos ||
                   iconified(d_.x(), windowA_) || !shows(windowA_, kClips) || doorNow_;
        },
        60);
    if (reclosed && shownAt != Steady::time_point{}) {
        result_.heldReturnSeconds = std::chrono::duration<double>(Steady::now() - shownAt).count();
        note("the held page was closed again " + std::to_string(result_.heldReturnSeconds) +
             " s after it showed");
    }
    // The hold may draw its door as it closes the page again: the door is answered with Leave.
    const bool holdDoor = reclosed && comes([&] { return doorNow_; }, 10);
    result_.heldReturn = std::string(reclosed ? "closed again" : "not closed again") +
                         (holdDoor ? ", a door drawn" : ", no door drawn");
    note("back on the held page: " + result_.heldReturn);
    if (holdDoor) {
        shot("hold-door");
        if (answerLeave())
            waitFor(
                "the hold's door gone after Leave", [&] { return !doorNow_; }, 30);
    }
    stay(4);
    for (const auto& line : linesSince(beforeReturn, "hold")) note(line);
    for (const auto& line : linesSince(beforeReturn, "leave")) note(line);
    shot("after-hold");

    // 5. A door over the sports page, its own window activated under it, and keys typed.
    step_ = "activation";
    if (!selectTab(windowB_, kScores)) return stop("the sports tab in front");
    beginSteady();
    if (!doorWithAnswers("a door over the sports page", 90)) {
        endSteady("the sports page in front");
        return stop("a door over the sports page");
    }
    shot("door-over-sports");
    // Counted only when the door stayed drawn from before the activation to after the keys: keys
    // that reach the page while no door is drawn are the person's own.
    bool measured = false;
    for (int attempt = 0; attempt < 3 && !measured; ++attempt) {
        if (!doorWithAnswers("a door over the sports page", 60)) break;
        const int episode = result_.doorsSeen;
        const std::size_t from = reports().size();
        d_.virtualDisplay().activate(static_cast<std::uint32_t>(windowB_));
        waitFor(
            "the sports window activated", [&] { return activeWindow(d_.x()) == windowB_; }, 10);
        // The door may take the keyboard back from the window it covers: a moment is given
        // for that before the keys, as a person's hands take after a window comes up.
        const bool back = comes([&] { return keyboardAtDoor(); }, 2);
        const bool drawnBefore = doorNow_ && result_.doorsSeen == episode;
        d_.type(kTypedUnderDoor);
        awaitPageAfterKeys(kScores, from, static_cast<int>(std::strlen(kTypedUnderDoor)),
                           kTypedUnderDoor);
        const int typed = keysSeen(from, kTypedUnderDoor);
        measured = drawnBefore && doorNow_ && result_.doorsSeen == episode;
        const std::string what =
            std::string("activated under the door: the keyboard ") +
            (back ? "back at the door" : "not at the door") + ", " + std::to_string(typed) +
            " of " + std::to_string(std::strlen(kTypedUnderDoor)) + " typed keys reached the page";
        note(what + (measured ? "" : "; the door did not stay drawn throughout, so again"));
        if (measured && typed > 0) result_.counts.keysUnderDoor.add(typed, what);
    }
    shot("typed-under-door");
    if (!measured) {
        endSteady("the sports page under its door");
        return stopAtADoorThatWentAgain("typing under a door that stays drawn");
    }

    // 6. Space held on the door's plain Continue, the keyboard given to the door by a click on
    // its veil and moved to Continue with Tab.
    step_ = "space";
    bool onContinue = false;
    for (int attempt = 0; attempt < 3 && !onContinue; ++attempt) {
        if (!doorWithAnswers("the sports door's answers", 60)) break;
        d_.click(40, DisplayHeight(d_.x(), DefaultScreen(d_.x())) - 40);
        for (int i = 0; i < 8 && doorNow_ && !focusOn(last_, "door.continue"); ++i) {
            const std::string before = last_.focus();
            d_.key(XK_Tab);
            waitFor(
                "the keyboard focus moved by Tab", [&] { return last_.focus() != before; }, 5);
        }
        onContinue = doorNow_ && focusOn(last_, "door.continue");
    }
    endSteady("the sports page under its door");
    if (!onContinue) return stopAtADoorThatWentAgain("the keyboard on the door's Continue");
    const std::size_t from = reports().size();
    const std::size_t beforeSpace = walk_.app().diagnostics().size();
    d_.press(XK_space);
    // The key stays down while the door answers and a moment after, its repeats coming.
    waitFor(
        "the door gone under the held Space", [&] { return !doorNow_; }, 3);
    stay(1.5);
    d_.release(XK_space);
    waitFor(
        "the door gone after the Space", [&] { return !doorNow_; }, 20);
    awaitPageAfterKeys(kScores, from, 1, " ");
    const int spaces = keysSeen(from, " ");
    const std::string what =
        std::to_string(spaces) + " presses of the Space held on Continue reached the page";
    note(what);
    if (spaces > 0) result_.counts.keysUnderDoor.add(spaces, what);
    for (const auto& line : linesSince(beforeSpace, "door: ")) note(line);
    step_ = "end";
    return true;
}

std::string settings() {
    std::string rules = R"({"domainRules":[)";
    rules += R"({"ruleID":"7C1E9A52-3D4B-4E6F-8A90-1B2C3D4E5F60","domain":"clips.test"},)";
    rules += R"({"ruleID":"2B8F4C61-9E3A-4D7B-8C15-6A0E1F2D3C4B","domain":"scores.test"}],)";
    rules += R"("apps":[]})";
    return R"({"beta.didOnboard": true, "nurture.launcherOpened.v1": true, )"
           R"("ambientCategories.v1": ["Movies & TV", "Sports", "Adult", "Gambling"], )"
           R"("ambientRules.v1": {"$data": ")" +
           base64(rules) + "\"}}";
}

std::string row(const char* what, const std::vector<ModeResult>& modes, Count Counts::*count) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-52s", what);
    std::string out = line;
    for (const auto& mode : modes) {
        std::snprintf(line, sizeof line, "%10s",
                      mode.ran ? std::to_string((mode.counts.*count).n).c_str() : "-");
        out += line;
    }
    return out + "         0\n";
}

void printTable(const std::vector<ModeResult>& modes) {
    std::string table = "\nFirefox ESR walk: counts (goal 0)\n";
    char line[160];
    std::snprintf(line, sizeof line, "  %-52s", "");
    table += line;
    for (const auto& mode : modes) {
        std::snprintf(line, sizeof line, "%10s", mode.mode.c_str());
        table += line;
    }
    table += "      goal\n";
    table += row("doors that ended while their page stayed", modes, &Counts::doorsEndedOnTheirPage);
    table += row("windows hidden that did not show the guarded page", modes,
                 &Counts::windowsHiddenWrongly);
    table += row("keys that reached a page under a drawn door", modes, &Counts::keysUnderDoor);
    table += row("doors drawn and gone before their answers appeared", modes,
                 &Counts::doorsGoneBeforeAnswers);
    for (const auto& mode : modes) {
        table +=
            "  " + mode.mode + ": " + std::to_string(mode.doorsDrawn) + " doors drawn" +
            (mode.heldReturn.empty() ? "" : "; the held page, returned to: " + mode.heldReturn) +
            (mode.heldReturnSeconds < 0
                 ? std::string()
                 : " after " + std::to_string(mode.heldReturnSeconds).substr(0, 4) + " s") +
            (mode.stoppedAt.empty() ? std::string(", every step walked")
                                    : ", stopped at: " + mode.stoppedAt) +
            "\n";
    }
    std::printf("%s\n", table.c_str());
    std::fflush(stdout);
}

TEST(FirefoxWalk, DoorsHoldsAndKeysInTwoWindowsOfSixTabs) {
    if (::access(kFirefox, X_OK) != 0) {
        GTEST_SKIP() << "firefox-esr is not installed (apt-get install -y firefox-esr)";
    }
    std::vector<ModeResult> modes;
    for (const bool onBus : {false, true}) {
        ModeResult result;
        result.mode = onBus ? "bus on" : "bus off";
        const std::string step = onBus ? "firefox-bus-on" : "firefox-bus-off";
        {
            Walk walk(step, Profile::noon);
            ASSERT_TRUE(walk.ready()) << walk.failure();
            XSetErrorHandler(ignoreXErrors);
            addFirefoxEntry(walk.home());
            ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = settings()}))
                << walk.failure();
            WALK_REQUIRE(walk, walk.waitForHomeAtRest());
            FirefoxRun run(walk, onBus, result);
            const bool walked = run.run();
            result.doorsDrawn = occurrences(walk.app().diagnostics(), "door panel:");
            // A door drawn and gone between two of the walk's looks never showed its answers.
            if (result.doorsDrawn > result.doorsSeen) {
                const int unseen = result.doorsDrawn - result.doorsSeen;
                result.counts.doorsGoneBeforeAnswers.add(
                    unseen, std::to_string(unseen) + " door(s) drawn and gone between two looks");
            }
            if (!walked && result.doorWentAgain) {
                walk.expect(step, "a door that stays, for " + result.stoppedAt, false,
                            walk.app().diagnostics());
            } else if (!walked) {
                ADD_FAILURE() << "[" << result.mode << "] the walk stopped: " << result.stoppedAt
                              << "\ndiagnostics:\n"
                              << walk.app().diagnostics();
            }
            const Counts& c = result.counts;
            walk.expect(step, "no door ended while its page stayed", c.doorsEndedOnTheirPage.n == 0,
                        c.doorsEndedOnTheirPage.evidence());
            walk.expect(step, "no window hidden that did not show the guarded page",
                        c.windowsHiddenWrongly.n == 0, c.windowsHiddenWrongly.evidence());
            walk.expect(step, "no key reached a page under a drawn door", c.keysUnderDoor.n == 0,
                        c.keysUnderDoor.evidence());
            walk.expect(step, "no door gone before its answers appeared",
                        c.doorsGoneBeforeAnswers.n == 0, c.doorsGoneBeforeAnswers.evidence());
            if (walked) {
                walk.expect(step,
                            "the held page, returned to, is closed again with the hold's door",
                            result.heldReturn == "closed again, a door drawn", result.heldReturn);
            }
        }
        modes.push_back(std::move(result));
        printTable(modes);
    }
}

}  // namespace
}  // namespace lumivex::testing::walk
