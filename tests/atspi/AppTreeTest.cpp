// The app as a screen reader on this desktop meets it: lumivex runs on a private desktop (session
// bus, accessibility bus, virtual X server) with a fresh profile, and its own accessible tree is
// read back over the accessibility bus: names, roles, states, descriptions and actions. One app
// launch per group of views; each view has its table of what a reader must find.
#include <atspi/atspi-constants.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "lumivex/desktop/linux/atspi/AtspiBus.h"
#include "support/PrivateDesktop.h"

namespace lumivex {
namespace {

using namespace std::chrono_literals;
using atspi::AtspiBus;
using atspi::ObjectRef;
using testing::PrivateDesktop;

constexpr int kCallMs = 2000;
// A press waits for its answer as long as the bus itself would (its default reply time-out): an
// action that timed out may still have been done, so it is not taken as refused early.
constexpr int kActionMs = 25000;

// Looks until `found` holds. A reading of a loaded app can take longer than the whole deadline,
// so the answer "not there" is given only after the deadline and at least three whole looks.
bool lookUntil(const std::function<bool()>& found, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (int looks = 1;; ++looks) {
        if (found()) return true;
        if (std::chrono::steady_clock::now() >= end && (looks >= 3 || deadline.count() == 0))
            return false;
    }
}

// One accessible object as read from the bus.
struct Node {
    ObjectRef ref;
    std::uint32_t role = 0;
    std::string name;
    std::string description;
    std::uint64_t states = 0;
    int parent = -1;
    bool has(AtspiStateType state) const { return (states >> state) & 1U; }
    // What a reader meets: shown and visible.
    bool shown() const { return has(ATSPI_STATE_SHOWING) && has(ATSPI_STATE_VISIBLE); }
};

std::string describe(const Node& n) {
    std::ostringstream out;
    out << "role " << n.role << " \"" << n.name << "\" (" << n.description << ")";
    return out.str();
}

// The app on a private desktop, read through the accessibility bus.
class AppOnTheBus {
  public:
    // `defaults`: the settings file's contents (empty: none); `arguments` go to the app.
    bool start(const std::string& defaults, const std::vector<std::string>& arguments) {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) return fail("Xvfb is not installed");
        if (!desktop_.startSessionBus() || !desktop_.startAccessibilityBus() ||
            !desktop_.startDisplay()) {
            return fail(desktop_.why());
        }
        std::string why;
        std::string address;
        testing::waitUntil(
            [&] {
                address = atspi::accessibilityBusAddress(500, &why);
                return !address.empty();
            },
            20s);
        if (address.empty()) return fail("no accessibility bus: " + why);
        bus_ = AtspiBus::connect(address, kCallMs, &why);
        if (!bus_) return fail("cannot connect to the accessibility bus: " + why);

        const std::string home = desktop_.folder() + "/home";
        for (const char* sub : {"", "/config", "/config/lumivex", "/data", "/cache"})
            std::filesystem::create_directories(home + sub);
        if (!defaults.empty()) std::ofstream(home + "/config/lumivex/lumivex.json") << defaults;
        auto env = desktop_.environment();
        std::erase_if(env, [](const std::string& e) {
            for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                     "XDG_CACHE_HOME=", "TZ=", "LANG=", "LC_ALL="}) {
                if (e.rfind(name, 0) == 0) return true;
            }
            return false;
        });
        for (std::string e :
             {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
              "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache",
              std::string("QT_QPA_PLATFORM=xcb"), std::string("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"),
              std::string("TZ=UTC"), std::string("LANG=C.UTF-8"),
              std::string("LSAN_OPTIONS=detect_leaks=0")}) {
            env.push_back(std::move(e));
        }
        std::vector<std::string> argv{LUMIVEX_APP};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        app_ = testing::spawn(argv, env);
        if (!app_) return fail("the app did not start");
        if (!testing::waitUntil([&] { return findApplication(); }, 60s))
            return fail("the app never joined the accessibility bus");
        return true;
    }

    bool startWithScenario(const std::string& scenario) {
        const std::string path = desktop_.folder() + "/scenario.json";
        std::ofstream(path) << scenario;
        return start("", {"--scenario", path});
    }

    const std::string& why() const { return why_; }

    // What a reader meets of the app: its tree read breadth first, down through the shown nodes
    // only (nothing under a hidden one is shown either).
    //
    // Each level is asked in small batches, and only what did not come back in time is asked
    // again. A loaded app answers late rather than not at all, and it answers every call it was
    // sent, in order, whether or not anyone still waits for the reply: a reading that gave up on a
    // large batch and sent it again only queued the new calls behind the old ones, so on a
    // loaded machine every reading came back short and the next made it worse.
    std::vector<Node> tree() {
        constexpr std::size_t kNodesPerBatch = 10;
        constexpr int kAsks = 5;
        constexpr AtspiBus::Ask kOrder[kAsks] = {AtspiBus::Ask::role, AtspiBus::Ask::name,
                                                 AtspiBus::Ask::description, AtspiBus::Ask::states,
                                                 AtspiBus::Ask::children};
        std::vector<Node> nodes;
        nodes.push_back(Node{application_});
        std::vector<int> level{0};
        while (!level.empty() && nodes.size() < 4000) {
            std::vector<AtspiBus::Answer> answers(level.size() * kAsks);
            for (std::size_t first = 0; first < level.size(); first += kNodesPerBatch) {
                const std::size_t last = std::min(level.size(), first + kNodesPerBatch);
                std::vector<std::size_t> open;  // indexes into `answers` still to be had
                for (std::size_t k = first * kAsks; k < last * kAsks; ++k) open.push_back(k);
                for (int round = 0; !open.empty() && round < 10; ++round) {
                    std::vector<AtspiBus::Request> asks;
                    for (std::size_t k : open)
                        asks.push_back(
                            {nodes[std::size_t(level[k / kAsks])].ref, kOrder[k % kAsks]});
                    const auto got = bus_->batch(asks, 500, kCallMs);
                    std::vector<std::size_t> late;
                    for (std::size_t j = 0; j < open.size(); ++j) {
                        if (got[j].timedOut)
                            late.push_back(open[j]);
                        else
                            answers[open[j]] = got[j];
                    }
                    open = std::move(late);
                }
            }
            std::vector<int> next;
            for (std::size_t k = 0; k < level.size(); ++k) {
                Node& n = nodes[std::size_t(level[k])];
                const auto* a = &answers[k * kAsks];
                n.role = a[0].role.value_or(0);
                n.name = a[1].string.value_or("");
                n.description = a[2].string.value_or("");
                n.states = a[3].states.value_or(0);
                // The application itself says nothing of being shown; its windows do.
                if (level[k] != 0 && !n.shown()) continue;
                for (const ObjectRef& child : a[4].children.value_or(std::vector<ObjectRef>{})) {
                    Node c{child};
                    c.parent = level[k];
                    nodes.push_back(c);
                    next.push_back(int(nodes.size()) - 1);
                }
            }
            level = std::move(next);
        }
        return nodes;
    }

    std::vector<std::string> actions(const Node& n) {
        return bus_->actionNames(n.ref, kActionMs).value_or(std::vector<std::string>{});
    }
    bool act(const Node& n, const std::string& action) {
        const auto names = actions(n);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == action) return bus_->doAction(n.ref, std::int32_t(i), kActionMs);
        }
        return false;
    }

    // The first reading of the tree for which `settled` holds, else the last one: what a view
    // shows is judged from a reading that has it all, not from one taken while the view still
    // arrives or the loaded app answered only part of it.
    std::vector<Node> readingWhere(const std::function<bool(const std::vector<Node>&)>& settled,
                                   std::chrono::milliseconds deadline = 30s) {
        std::vector<Node> nodes;
        lookUntil(
            [&] {
                nodes = tree();
                return settled(nodes);
            },
            deadline);
        return nodes;
    }

    // Waits until a shown node matching `match` is in the tree; its latest reading.
    std::optional<Node> waitFor(const std::function<bool(const Node&)>& match,
                                std::chrono::milliseconds deadline = 30s) {
        std::optional<Node> found;
        lookUntil(
            [&] {
                for (const Node& n : tree()) {
                    if (n.shown() && match(n)) {
                        found = n;
                        return true;
                    }
                }
                return false;
            },
            deadline);
        return found;
    }

  private:
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }
    bool findApplication() {
        const ObjectRef root{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
        const auto apps = bus_->children(root, 200, kCallMs);
        if (!apps) return false;
        for (const ObjectRef& app : *apps) {
            if (bus_->processID(app.bus, kCallMs) == std::uint32_t(app_->pid())) {
                // Joined once its main window is there.
                const auto windows = bus_->children(app, 50, kCallMs);
                if (!windows || windows->empty()) return false;
                application_ = app;
                return true;
            }
        }
        return false;
    }

    PrivateDesktop desktop_;
    std::unique_ptr<AtspiBus> bus_;
    std::unique_ptr<testing::Child> app_;
    ObjectRef application_;
    std::string why_;
};

// One row of a view's table: a shown node of this role and name must be there, with exactly
// this description and these states set or clear, offering these actions.
struct Expect {
    std::uint32_t role;
    std::string name;
    std::optional<std::string> description = std::nullopt;
    std::vector<AtspiStateType> set = {};
    std::vector<AtspiStateType> clear = {};
    std::vector<std::string> actions = {};
};

// Checks every row against one reading of the tree; the names of decorations and hidden parts
// must not be read at all.
void checkTable(AppOnTheBus& app, const std::vector<Expect>& table,
                const std::vector<std::string>& neverRead = {}) {
    // The table's rows are read from the first reading that has all of them, so a view still
    // arriving (or a short reading on a loaded bus) is waited out; a row that never comes is
    // reported from the last reading.
    std::vector<Node> nodes;
    lookUntil(
        [&] {
            nodes = app.tree();
            return std::all_of(table.begin(), table.end(), [&](const Expect& row) {
                return std::any_of(nodes.begin(), nodes.end(), [&](const Node& n) {
                    return n.shown() && n.name == row.name && n.role == row.role;
                });
            });
        },
        15s);
    for (const Expect& row : table) {
        SCOPED_TRACE("\"" + row.name + "\"");
        const Node* match = nullptr;
        std::vector<std::string> sameName;
        for (const Node& n : nodes) {
            if (!n.shown() || n.name != row.name) continue;
            sameName.push_back(describe(n));
            if (n.role == row.role) {
                match = &n;
                break;
            }
        }
        ASSERT_TRUE(match) << "not found with role " << row.role
                           << "; with that name: " << ::testing::PrintToString(sameName);
        if (row.description) {
            EXPECT_EQ(match->description, *row.description);
        }
        for (auto s : row.set) EXPECT_TRUE(match->has(s)) << "state " << s << " not set";
        for (auto s : row.clear) EXPECT_FALSE(match->has(s)) << "state " << s << " set";
        if (!row.actions.empty()) {
            const auto actions = app.actions(*match);
            for (const auto& a : row.actions) {
                EXPECT_NE(std::find(actions.begin(), actions.end(), a), actions.end())
                    << "no action \"" << a << "\" in " << ::testing::PrintToString(actions);
            }
        }
    }
    for (const std::string& name : neverRead) {
        for (const Node& n : nodes) {
            if (!n.shown()) continue;
            EXPECT_NE(n.name, name) << describe(n);
        }
    }
}

bool named(const Node& n, std::uint32_t role, const std::string& name) {
    return n.role == role && n.name == name;
}

// ---- Onboarding, on a fresh profile ----

class OnboardingOnTheBus : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        app_ = new AppOnTheBus;
        if (!app_->start("", {})) {
            why_ = app_->why();
            delete app_;
            app_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        if (!app_) GTEST_SKIP() << why_;
    }
    static inline AppOnTheBus* app_ = nullptr;
    static inline std::string why_;
};

TEST_F(OnboardingOnTheBus, StepsReadAsHeadingsWithTheirControlsAndNoDecorations) {
    auto& app = *app_;
    // The first step: its title is a heading; the step area says where the person is.
    ASSERT_TRUE(app.waitFor([](const Node& n) { return n.role == ATSPI_ROLE_HEADING; }))
        << "no heading on the first step";
    ASSERT_TRUE(app.waitFor([](const Node& n) { return n.role == ATSPI_ROLE_PUSH_BUTTON; }));
    {
        const auto stepArea = [](const std::vector<Node>& nodes) {
            return std::any_of(nodes.begin(), nodes.end(), [](const Node& n) {
                return n.shown() && n.name.rfind("Step 1 of 5, ", 0) == 0;
            });
        };
        EXPECT_TRUE(stepArea(app.readingWhere(stepArea)));
    }
    // On to the Always on step through "Continue", as a reader presses it.
    for (int step = 2; step <= 3; ++step) {
        const std::string where = "Step " + std::to_string(step) + " of 5, ";
        const auto forward =
            app.waitFor([](const Node& n) { return named(n, ATSPI_ROLE_PUSH_BUTTON, "Continue"); });
        ASSERT_TRUE(forward);
        ASSERT_TRUE(app.act(*forward, "Press"));
        ASSERT_TRUE(app.waitFor([&](const Node& n) { return n.name.rfind(where, 0) == 0; }, 15s))
            << "never reached " << where;
        if (step == 2) {
            // The two layers: each panel one element, its name and line together.
            const auto panels = [](const std::vector<Node>& nodes) {
                return std::count_if(nodes.begin(), nodes.end(), [](const Node& n) {
                    return n.shown() && n.role == ATSPI_ROLE_LABEL &&
                           (n.name.rfind("Always on, ", 0) == 0 ||
                            n.name.rfind("A Focus, ", 0) == 0);
                });
            };
            EXPECT_EQ(panels(app.readingWhere(
                          [&](const std::vector<Node>& nodes) { return panels(nodes) >= 2; })),
                      2);
        }
    }
    ASSERT_TRUE(
        app.waitFor([](const Node& n) { return named(n, ATSPI_ROLE_PUSH_BUTTON, "Adult"); }));
    // Category chips: their value, then what they do; the symbols are not read.
    checkTable(app,
               {
                   {ATSPI_ROLE_PUSH_BUTTON,
                    "Adult",
                    "Notice, Toggles this category for Always on",
                    {ATSPI_STATE_ENABLED},
                    {},
                    {"Press"}},
                   {ATSPI_ROLE_PUSH_BUTTON, "Sports", "Off, Toggles this category for Always on"},
                   {ATSPI_ROLE_HEADING, "Always on."},
               });
    const auto nodes = app.tree();
    for (const Node& n : nodes) {
        if (!n.shown()) continue;
        // Page dots and drawn symbols have nothing to say.
        EXPECT_FALSE(n.role != ATSPI_ROLE_APPLICATION && n.role != ATSPI_ROLE_FRAME &&
                     n.role != ATSPI_ROLE_MENU_BAR && n.role != ATSPI_ROLE_PANEL &&
                     n.role != ATSPI_ROLE_FILLER && n.role != ATSPI_ROLE_SCROLL_PANE &&
                     n.role != ATSPI_ROLE_VIEWPORT && n.role != ATSPI_ROLE_SCROLL_BAR &&
                     n.role != ATSPI_ROLE_GROUPING && n.role != ATSPI_ROLE_TEXT && n.name.empty())
            << "a shown element with nothing to say: " << describe(n);
    }
}

// ---- Home, Rules and Review, on a profile past onboarding ----

class HomeOnTheBus : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        app_ = new AppOnTheBus;
        if (!app_->start(R"({"beta.didOnboard": true})", {})) {
            why_ = app_->why();
            delete app_;
            app_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        if (!app_) GTEST_SKIP() << why_;
    }
    static inline AppOnTheBus* app_ = nullptr;
    static inline std::string why_;
};

TEST_F(HomeOnTheBus, HomeTheLauncherAndRulesReadAsTheirTablesSay) {
    auto& app = *app_;
    ASSERT_TRUE(app.waitFor([](const Node& n) {
        return named(n, ATSPI_ROLE_PUSH_BUTTON, "Rules");
    })) << "Home never showed its corners";

    // Home: the moon is one button that opens the Focus modes; the corners say what they are and
    // only the Rules corner says more; the sky is not read.
    {
        const auto moon = app.waitFor([](const Node& n) {
            return n.role == ATSPI_ROLE_PUSH_BUTTON && n.description == "Shows the Focus modes";
        });
        ASSERT_TRUE(moon) << "no moon button";
        EXPECT_FALSE(moon->name.empty());
        checkTable(
            app,
            {
                {ATSPI_ROLE_PUSH_BUTTON, moon->name, "Shows the Focus modes", {}, {}, {"Press"}},
                {ATSPI_ROLE_PUSH_BUTTON, "Rules", "Opens the rules over the sky"},
                {ATSPI_ROLE_PUSH_BUTTON, "Review", ""},
            });
    }

    // The launcher, opened by pressing the moon: the selected mode's heading says it is selected
    // and what it holds, and offers Rules; the numbers and the task field are named.
    {
        const auto moon = app.waitFor([](const Node& n) {
            return n.role == ATSPI_ROLE_PUSH_BUTTON && n.description == "Shows the Focus modes";
        });
        ASSERT_TRUE(moon);
        ASSERT_TRUE(app.act(*moon, "Press"));
        const auto heading = app.waitFor([](const Node& n) {
            return n.role == ATSPI_ROLE_HEADING && n.name.size() > 6 &&
                   n.name.compare(n.name.size() - 6, 6, " Focus") == 0;
        });
        ASSERT_TRUE(heading) << "the launcher's heading never showed";
        EXPECT_EQ(heading->description.rfind("Selected, ", 0), 0U) << heading->description;
        checkTable(app,
                   {
                       {ATSPI_ROLE_HEADING, heading->name, {}, {}, {}, {"Rules"}},
                       {ATSPI_ROLE_SPIN_BUTTON, "Rounds"},
                       {ATSPI_ROLE_SPIN_BUTTON, "Work minutes"},
                       {ATSPI_ROLE_SPIN_BUTTON, "Rest minutes"},
                       {ATSPI_ROLE_TEXT, "Task", "Optional. Leave blank to start without one."},
                       {ATSPI_ROLE_PUSH_BUTTON, "Edit modes", "Opens Rules"},
                   });
        const auto closer = app.waitFor([](const Node& n) {
            return n.role == ATSPI_ROLE_PUSH_BUTTON && n.description == "Closes the Focus modes";
        });
        ASSERT_TRUE(closer);
        ASSERT_TRUE(app.act(*closer, "Press"));
        ASSERT_TRUE(app.waitFor([](const Node& n) {
            return n.role == ATSPI_ROLE_PUSH_BUTTON && n.description == "Shows the Focus modes";
        }));
        // Closed, the launcher is not read.
        EXPECT_FALSE(
            app.waitFor([](const Node& n) { return n.role == ATSPI_ROLE_SPIN_BUTTON; }, 0ms));
    }

    // Rules, opened as a reader would: the selected Focus's radio is a checked, selected radio
    // button that says so; another Focus's radio says nothing more than its name.
    {
        const auto rules =
            app.waitFor([](const Node& n) { return named(n, ATSPI_ROLE_PUSH_BUTTON, "Rules"); });
        ASSERT_TRUE(rules);
        ASSERT_TRUE(app.act(*rules, "Press"));
        // One reading of the tree can come back short on a loaded bus (a batch that timed
        // out reads as nothing), so the radios are read from the first whole reading that
        // shows a checked one beside another.
        std::vector<Node> nodes;
        const auto radios = [](const std::vector<Node>& tree, bool checked) {
            return std::count_if(tree.begin(), tree.end(), [&](const Node& n) {
                return n.shown() && n.role == ATSPI_ROLE_RADIO_BUTTON &&
                       n.has(ATSPI_STATE_CHECKED) == checked;
            });
        };
        lookUntil(
            [&] {
                nodes = app.tree();
                return radios(nodes, true) >= 1 && radios(nodes, false) >= 1;
            },
            30s);
        int selected = 0, others = 0;
        for (const Node& n : nodes) {
            if (!n.shown() || n.role != ATSPI_ROLE_RADIO_BUTTON) continue;
            SCOPED_TRACE(describe(n));
            EXPECT_EQ(n.name.rfind("Use ", 0), 0U);
            // (Qt sends no "checkable" state here; the widget test sees it on the interface.)
            if (n.has(ATSPI_STATE_CHECKED)) {
                ++selected;
                EXPECT_TRUE(n.has(ATSPI_STATE_SELECTED));
                EXPECT_EQ(n.description, "Selected");
            } else {
                ++others;
                EXPECT_FALSE(n.has(ATSPI_STATE_SELECTED));
                EXPECT_EQ(n.description, "");
            }
        }
        EXPECT_EQ(selected, 1);
        EXPECT_GE(others, 1);
    }
}

// ---- The door, raised on a simulated desktop ----

// A browser front tab on a guarded category from the start, with a Focus running; nobody
// answers the door.
constexpr const char* kDoorScenario = R"({
  "duration": 900, "interval": 2,
  "focus": {"categories": ["Social Media"]},
  "access": {"accessibility": true, "screenRecording": true},
  "classifier": {"native": true},
  "apps": [{"pid": 501, "bundle": "firefox-esr", "name": "Firefox ESR",
    "tab": {"url": "https://www.instagram.com/explore/",
            "title": "Instagram: explore photos and reels from friends"},
    "window": {"title": "Instagram", "url": "https://www.instagram.com/explore/",
      "text": "Explore photos and reels from friends and creators you follow. Like, comment and share posts, stories and reels with your followers."}}],
  "timeline": [{"at": 0, "front": 501, "startFocus": {"work": 25, "rest": 5, "rounds": 2}}]
})";

class DoorOnTheBus : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        app_ = new AppOnTheBus;
        if (!app_->startWithScenario(kDoorScenario)) {
            why_ = app_->why();
            delete app_;
            app_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        if (!app_) GTEST_SKIP() << why_;
    }
    static inline AppOnTheBus* app_ = nullptr;
    static inline std::string why_;
};

TEST_F(DoorOnTheBus, TheDoorReadsItsChoicesAndItsKeyboardHintAsOneLine) {
    auto& app = *app_;
    ASSERT_TRUE(app.waitFor(
        [](const Node& n) { return named(n, ATSPI_ROLE_PUSH_BUTTON, "Continue for 10 minutes"); },
        90s))
        << "the door never opened";
    checkTable(app,
               {
                   {ATSPI_ROLE_PUSH_BUTTON, "Continue for 10 minutes", {}, {}, {}, {"Press"}},
                   {ATSPI_ROLE_PUSH_BUTTON, "Wrong call \u2014 don\u2019t ask about this"},
                   {ATSPI_ROLE_LABEL, "Return or Esc \u2014 leave it", ""},
               },
               // The keycaps are read only through the row's one line.
               {"Return", "Esc", "or"});
    // The hint row is one element.
    for (const Node& n : app.tree()) {
        if (n.shown() && n.name == "Return or Esc \u2014 leave it") {
            EXPECT_TRUE(app.actions(n).empty());
        }
    }
}

}  // namespace
}  // namespace lumivex
