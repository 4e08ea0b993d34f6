// A browser page that comes in parts, played through the simulator in virtual time: its address
// and title first, its text seconds later, the page saying it is still loading meanwhile. The page
// is judged once its text is there, so a work page whose title alone reads as a guarded category
// gets no door, while a guarded page still gets its own, also when it never has any text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulation.h"
#include "lumivex/scenario/Scenario.h"

namespace lumivex::sim {
namespace {

struct Played {
    std::vector<std::string> lines;
    // The virtual second of the first line holding `text`; -1 when none does.
    double firstAt(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return std::stod(line.substr(1, 7));
        }
        return -1;
    }
    std::string all() const {
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
};

Played play(const std::string& json) {
    Played played;
    auto scenario = Scenario::parse(json);
    EXPECT_TRUE(scenario.ok()) << (scenario.ok() ? "" : scenario.error().message);
    if (!scenario.ok()) return played;
    Simulation simulation(
        std::move(*scenario), [&played](const std::string& line) { played.lines.push_back(line); },
        Simulation::Detail::everything);
    simulation.run();
    return played;
}

// A Focus guarding Social Media. The editor is in front until Firefox comes up at 5 s on the
// case's page: `first` is the page's window then (address and title, maybe loading), `later` the
// same page once its text has come at 9 s (none: it never comes). The classifier takes the first
// rule whose words the classified text holds: a page's text settles it before its title does.
std::string scenario(const std::string& first, const std::string& later) {
    std::string timeline = R"({"at": 0, "front": 502},
    {"at": 5, "window": )" +
                           first + R"(, "front": 501})";
    if (!later.empty())
        timeline += R"(,
    {"at": 9, "window": )" +
                    later + "}";
    return R"({
  "duration": 40,
  "focus": {"categories": ["Social Media"]},
  "classifier": {"native": false, "rules": [
    {"contains": "pipeline", "label": "Other", "conf": 0.9},
    {"contains": "photos from the people you follow", "label": "Social Media", "conf": 0.9},
    {"contains": "Review queue", "label": "Social Media", "conf": 0.9},
    {"contains": "Shorts", "label": "Social Media", "conf": 0.9},
    {"contains": "Harbour days", "label": "Other", "conf": 0.6},
    {"contains": "report", "label": "Other", "conf": 0.9}
  ]},
  "apps": [
    {"pid": 501, "bundle": "firefox-esr", "name": "Firefox ESR"},
    {"pid": 502, "bundle": "org.gnome.TextEditor", "name": "Text Editor",
     "window": {"title": "report.md", "text": "The quarterly report: renewals rose and costs stayed flat over the three months, with the hiring pause lifted in engineering and the forecast tables due for review by Friday."}}
  ],
  "timeline": [
    )" + timeline +
           R"(
  ]
})";
}

std::string window(const std::string& url, const std::string& title, const std::string& text,
                   bool loading = false) {
    std::string json = R"({"pid": 501, "url": ")" + url + R"(", "title": ")" + title + R"(")";
    if (!text.empty()) json += R"(, "text": ")" + text + R"(")";
    if (loading) json += R"(, "loading": true)";
    return json + "}";
}

TEST(LoadingPageScenarioTest, APageIsJudgedOnceItsTextHasCome) {
    const std::string work = "https://code.example/harbour/tidewatch/reviews";
    const std::string workTitle = "Review queue \xC2\xB7 harbour/tidewatch";
    const std::string workText =
        "Tide parser: the pipeline passed on the second run; two "
        "approvals needed before the branch is merged.";
    const std::string social = "https://snaps.example/harbourdays";
    const std::string socialText =
        "New photos from the people you follow: boats at dawn, the "
        "lighthouse steps, a gull on the quay.";
    const std::string clip = "https://clips.example/watch/8812";
    struct Case {
        const char* name;
        std::string first;
        std::string later;
        bool door;
    };
    const std::vector<Case> cases = {
        {"a work page whose text comes after its title", window(work, workTitle, ""),
         window(work, workTitle, workText), false},
        {"a work page loading until its text comes", window(work, workTitle, "", true),
         window(work, workTitle, workText), false},
        {"a guarded page whose text comes late", window(social, "Harbour days", "", true),
         window(social, "Harbour days", socialText), true},
        {"a guarded page with a title only", window(clip, "Shorts \xC2\xB7 boats at dawn", ""), "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Played played = play(scenario(c.first, c.later));
        const double door = played.firstAt("door     choosing: Social Media");
        if (!c.door) {
            EXPECT_EQ(door, -1) << played.all();
            EXPECT_EQ(played.firstAt("verdict  ax  Social Media"), -1) << played.all();
            EXPECT_GT(played.firstAt("verdict  ax  Other  0.90  app=Firefox"), 0) << played.all();
            continue;
        }
        // The door comes once the page has been read whole, or, without text, after the wait.
        EXPECT_GE(door, 9) << played.all();
        EXPECT_LE(door, 16) << played.all();
        EXPECT_GT(played.firstAt("doorRaisedOnFirstContact  scope=socialMedia"), 0) << played.all();
    }
}

}  // namespace
}  // namespace lumivex::sim
