#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/FocusBoundaryChoice.h"
#include "lumivex/model/FocusStructure.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/Result.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex::sim {

// What a window shows: to Accessibility (title, text, the page's address when it is a web page,
// and whether that page is still loading) and to text recognition (its lines).
struct WindowScript {
    std::string title;
    std::string text;
    std::optional<std::string> url;
    std::vector<std::string> lines;
    // The page is still loading: the bus says so until a later step shows it loaded.
    bool loading = false;
};

// One running application of the simulated desktop.
struct AppScript {
    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::string name;
    // The category the application's bundle declares ("public.app-category.games").
    std::optional<std::string> declaredCategory;
    // The page a browser shows in front: its window shows this address and title (over the
    // window's own, when one is given).
    std::optional<std::string> tabURL;
    std::optional<std::string> tabTitle;
    std::optional<WindowScript> window;
};

// One change of the desktop at a time (seconds after the start).
struct TimelineStep {
    double at = 0;
    std::optional<std::int32_t> front;   // brings this process to the front
    bool frontNone = false;              // no application in front
    std::optional<std::int32_t> tabPid;  // changes that browser's front tab
    std::optional<std::string> tabURL;
    std::optional<std::string> tabTitle;
    std::optional<std::int32_t> windowPid;  // changes that application's window
    std::optional<WindowScript> window;
    std::optional<bool> accessibilityTrusted;
    std::optional<bool> screenRecording;

    // The person's side: an answer at the open door ("leave", "continue", "wrongCall"), with the
    // reason typed when the door asks for one.
    enum class DoorAnswer { leave, continued, wrongCall };
    std::optional<DoorAnswer> door;
    std::optional<std::string> reason;
    // The screen is locked or unlocked, the displays sleep or wake.
    enum class ScreenEvent { lock, unlock, sleep, wake };
    std::optional<ScreenEvent> screen;
    // Protection paused for this many seconds, or resumed.
    std::optional<double> pauseFor;
    bool resume = false;
    // A Focus with this structure starts; an answer at a block's edge; the Focus ends.
    std::optional<FocusStructure> startFocus;
    std::optional<FocusBoundaryChoice> edge;
    bool endFocus = false;
};

struct ClassifierRule {
    std::string contains;  // matched in the classified text, case-sensitive
    std::string label;
    double conf = 0;
    bool confirmed = true;
};

// What is guarded: categories, exact sites and exact apps (bundle identifiers).
struct GuardScript {
    std::vector<std::string> categories;
    std::vector<std::string> sites;
    std::vector<std::string> apps;
};

// A scenario: the desktop, what is guarded, which sources are allowed, the classifier and what
// happens when. Read from JSON.
struct Scenario {
    Date start = Date::fromUnix(1'800'000'000);
    double duration = 30;
    double interval = 2;
    std::vector<AppScript> apps;
    std::vector<TimelineStep> timeline;
    // What a Focus guards. Without a "startFocus" step in the timeline, a Focus of one stretch
    // is watched from the start.
    std::optional<GuardScript> focus;
    GuardScript alwaysOn;
    bool accessibilityTrusted = true;
    bool screenRecording = true;
    bool nativeClassifier = true;
    std::vector<ClassifierRule> classifierRules;

    // The timeline starts the Focus itself.
    bool startsFocusInTimeline() const;

    static Result<Scenario> fromJson(const Json& json);
    static Result<Scenario> parse(std::string_view text);
};

}  // namespace lumivex::sim
