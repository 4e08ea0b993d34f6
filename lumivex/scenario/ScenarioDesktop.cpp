#include "lumivex/scenario/ScenarioDesktop.h"
#include "lumivex/model/Intent.h"

#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::sim {

namespace {
using Ax = SimulatedAccessibility;

// Names, titles and addresses come from the scenario: escaped, none can start a line of its own.
std::string shown(std::string_view text) {
    return text::escapeForLog(text);
}

// The window the simulated desktop gives a process: one each, its capture id.
std::uint32_t windowOf(std::int32_t pid) {
    return static_cast<std::uint32_t>(pid) * 100u + 1u;
}

// What a browser here shows once its front tab is closed and no other is behind it.
constexpr const char* kNewTabTitle = "New Tab";
}  // namespace

ScenarioDesktop::~ScenarioDesktop() {
    desktop_.workspace->setCloseTabKeyObserver(nullptr);
}

void ScenarioDesktop::setUp(const Scenario& scenario) {
    // Leave closes a browser's tab with the browser's own close-tab key, as on the real desktop.
    desktop_.workspace->setClosesTabsByKey(true);
    for (const auto& app : scenario.apps) addApplication(app);
    desktop_.accessibility->setTrusted(scenario.accessibilityTrusted);
    desktop_.capture->setPermitted(scenario.screenRecording);
}

void ScenarioDesktop::addApplication(const AppScript& app) {
    RunningApplication running;
    running.pid = app.pid;
    running.bundleIdentifier = app.bundleIdentifier;
    running.localizedName = app.name;
    // Where its desktop entry lies, as the workspace here reports an application's location.
    running.bundleLocation =
        "/usr/share/applications/" + app.bundleIdentifier.value_or(app.name) + ".desktop";
    desktop_.workspace->addApplication(running);
    if (app.bundleIdentifier) {
        desktop_.workspace->setApplicationLocation(*app.bundleIdentifier, running.bundleLocation);
    }
    if (app.declaredCategory) {
        desktop_.workspace->setBundleInfoValue(*running.bundleLocation, "LSApplicationCategoryType",
                                               Json(*app.declaredCategory));
    }
    // A browser's page in front is shown in its window, as the accessibility bus gives it.
    std::optional<WindowScript> window = app.window;
    if (app.tabURL || app.tabTitle) {
        if (!window) window.emplace();
        if (app.tabURL) window->url = app.tabURL;
        if (app.tabTitle) window->title = *app.tabTitle;
    }
    if (window) showWindow(app.pid, *window);
}

void ScenarioDesktop::takeCloseTabKeys(MainLoop& loop) {
    // The key may be sent from a work queue: the tab closes on the loop, as the browser's own
    // answer to it.
    desktop_.workspace->setCloseTabKeyObserver(
        [&loop, guard = lifetime_.guard([this](std::int32_t pid, std::uint32_t window) {
            closeFrontTab(pid, window);
        })](std::int32_t pid, std::uint32_t window) {
            loop.post([guard, pid, window]() mutable { guard(pid, window); });
        });
}

void ScenarioDesktop::closeFrontTab(std::int32_t pid, std::uint32_t window) {
    const auto it = windows_.find(pid);
    if (it == windows_.end() || window != windowOf(pid)) return;
    const auto app = desktop_.workspace->runningApplication(pid);
    note("desktop  " +
         (app && app->localizedName ? shown(*app->localizedName) : std::to_string(pid)) +
         " takes its close-tab key: the tab \"" + shown(it->second.title) + "\" closes");
    showWindow(pid, WindowScript{kNewTabTitle, {}, std::nullopt, {}});
}

void ScenarioDesktop::showWindow(std::int32_t pid, const WindowScript& window) {
    windows_[pid] = window;
    // The window above the process's others, for the close-tab key.
    desktop_.workspace->setFrontTab(pid, Workspace::FrontTab{windowOf(pid), window.title});
    // Accessibility: the window with its title and text, inside a web area for a page.
    auto root = Ax::element("AXWindow");
    root->set("AXTitle", window.title);
    root->setFrame(Rect{{0, 0}, {1200, 800}});
    auto text = Ax::text("AXStaticText", window.text);
    if (window.url) {
        // A browser window showing a page keeps its new-tab page open behind it, so Leave's
        // close-tab key has a tab to come back to, as on a person's browser with other tabs.
        auto tabs = Ax::element("AXTabGroup");
        for (const auto& title : {window.title, std::string(kNewTabTitle)}) {
            auto tab = Ax::element("AXRadioButton");
            tab->set("AXTitle", title);
            tabs->add(tab);
        }
        root->add(tabs);
        desktop_.workspace->setTabsBehind(pid, {kNewTabTitle});
        auto area = Ax::element("AXWebArea");
        area->set("AXURL", AXURL{*window.url});
        // The document's own title, which its window is titled with.
        area->set("AXTitle", window.title);
        area->set("AXElementBusy", window.loading);
        area->setFrame(Rect{{0, 90}, {1200, 710}});
        area->add(text);
        root->add(area);
    } else {
        desktop_.workspace->setTabsBehind(pid, {});
        root->add(text);
    }
    desktop_.accessibility->setFocusedWindow(pid, root);

    // Capture and recognition: one window per process, its picture new with every change.
    const int version = ++windowVersions_[pid];
    const auto grey = static_cast<std::uint8_t>((pid * 53 + version * 29) % 251);
    desktop_.capture->clearWindows();
    const Image image = Image::filled(64, 40, grey);
    const auto windowID = windowOf(pid);
    // The recognizer keeps lines for the pictures shown now, one per window: a long scenario
    // changes its windows thousands of times.
    if (const auto shown = capturedWindows_.find(pid);
        shown != capturedWindows_.end() && shown->second.image) {
        desktop_.recognizer->forget(*shown->second.image);
    }
    capturedWindows_[pid] = {windowID, pid, 0, true, Rect{{0, 0}, {1200, 800}}, image};
    for (const auto& entry : capturedWindows_) desktop_.capture->addWindow(entry.second);
    std::vector<std::string> lines = window.lines;
    if (lines.empty() && !window.text.empty()) lines.push_back(window.text);
    desktop_.recognizer->setLines(image, std::move(lines));
}

void ScenarioDesktop::showTab(std::int32_t pid, const std::string& url, const std::string& title) {
    // The browser's window shows the new page: its address and title follow.
    WindowScript window;
    if (auto it = windows_.find(pid); it != windows_.end()) window = it->second;
    window.url = url;
    window.title = title;
    showWindow(pid, window);
}

void ScenarioDesktop::apply(const TimelineStep& step) {
    if (step.frontNone) {
        desktop_.workspace->setFrontmost(std::nullopt);
        note("desktop  no application in front");
    }
    if (step.front) {
        desktop_.bringToFront(*step.front);
        const auto front = desktop_.workspace->frontmostApplication();
        note("desktop  front: " +
             (front && front->localizedName ? shown(*front->localizedName) : std::string("?")));
        desktop_.workspace->applicationActivated.emit(*step.front);
    }
    if (step.tabPid) {
        showTab(*step.tabPid, step.tabURL.value_or(""), step.tabTitle.value_or(""));
        note("desktop  tab: " + shown(step.tabURL.value_or("")) + "  \"" +
             shown(step.tabTitle.value_or("")) + "\"");
    }
    if (step.windowPid && step.window) {
        showWindow(*step.windowPid, *step.window);
        note("desktop  window of " + std::to_string(*step.windowPid) + ": \"" +
             shown(step.window->title) + "\"" + (step.window->loading ? " (loading)" : ""));
    }
    if (step.accessibilityTrusted) {
        desktop_.accessibility->setTrusted(*step.accessibilityTrusted);
        note(std::string("desktop  accessibility ") +
             (*step.accessibilityTrusted ? "trusted" : "not trusted"));
    }
    if (step.screenRecording) {
        desktop_.capture->setPermitted(*step.screenRecording);
        note(std::string("desktop  screen capture ") +
             (*step.screenRecording ? "allowed" : "refused"));
    }
    if (step.screen) {
        auto& workspace = *desktop_.workspace;
        switch (*step.screen) {
            case TimelineStep::ScreenEvent::lock:
                note("desktop  the screen locks");
                workspace.screenLocked.emit();
                break;
            case TimelineStep::ScreenEvent::unlock:
                note("desktop  the screen unlocks");
                workspace.screenUnlocked.emit();
                break;
            case TimelineStep::ScreenEvent::sleep:
                note("desktop  the displays sleep");
                workspace.screensDidSleep.emit();
                break;
            case TimelineStep::ScreenEvent::wake:
                note("desktop  the displays wake");
                workspace.screensDidWake.emit();
                break;
        }
    }
}

void applyGuards(const Scenario& scenario, Intent& intent) {
    for (const auto& category : scenario.alwaysOn.categories) intent.setAmbient(category, true);
    for (const auto& site : scenario.alwaysOn.sites) intent.addAmbientDomain(site);
    for (const auto& app : scenario.alwaysOn.apps) intent.addAmbientApp(app, app);
    if (!scenario.focus) return;
    const std::string mode = intent.activeModeID();
    for (const auto& category : intent.categoryVocabulary()) {
        intent.setPolicy(CategoryPolicy::off, category, mode);
    }
    for (const auto& category : scenario.focus->categories) {
        intent.setPolicy(CategoryPolicy::interrupt, category, mode);
    }
    for (const auto& site : scenario.focus->sites) intent.addBlockedDomain(site, mode);
    for (const auto& app : scenario.focus->apps) intent.addBlockedApp(app, app, mode);
}

}  // namespace lumivex::sim
