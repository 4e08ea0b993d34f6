#include "lumivex/scenario/ScenarioDesktop.h"

#include "lumivex/platform/SimulatedAccessibility.h"
#include "lumivex/platform/Text.h"

namespace lumivex::sim {

namespace {
using Ax = SimulatedAccessibility;

// Names, titles and addresses come from the scenario: escaped, none can start a line of its own.
std::string shown(std::string_view text) {
    return text::escapeForLog(text);
}
}  // namespace

void ScenarioDesktop::setUp(const Scenario& scenario) {
    for (const auto& app : scenario.apps) addApplication(app);
    desktop_.accessibility->setTrusted(scenario.accessibilityTrusted);
    desktop_.capture->setPermitted(scenario.screenRecording);
}

void ScenarioDesktop::addApplication(const AppScript& app) {
    RunningApplication running;
    running.pid = app.pid;
    running.bundleIdentifier = app.bundleIdentifier;
    running.localizedName = app.name;
    running.bundleLocation = "/Applications/" + app.name + ".app";
    desktop_.workspace->addApplication(running);
    if (app.bundleIdentifier) {
        desktop_.workspace->setApplicationLocation(*app.bundleIdentifier, running.bundleLocation);
    }
    if (app.declaredCategory) {
        desktop_.workspace->setBundleInfoValue(*running.bundleLocation, "LSApplicationCategoryType",
                                               Json(*app.declaredCategory));
    }
    if (app.tabURL || app.tabTitle) {
        SimulatedTab tab;
        tab.url = app.tabURL;
        tab.title = app.tabTitle;
        SimulatedBrowserWindow window;
        window.tabs.push_back(std::move(tab));
        SimulatedBrowser browser;
        browser.bundleIdentifier = app.bundleIdentifier.value_or("");
        browser.windows.push_back(std::move(window));
        desktop_.browsers->setBrowser(app.pid, std::move(browser));
    }
    if (app.window) showWindow(app.pid, *app.window);
}

void ScenarioDesktop::showWindow(std::int32_t pid, const WindowScript& window) {
    windows_[pid] = window;
    // Accessibility: the window with its title and text, inside a web area for a page.
    auto root = Ax::element("AXWindow");
    root->set("AXTitle", window.title);
    root->setFrame(Rect{{0, 0}, {1200, 800}});
    auto text = Ax::text("AXStaticText", window.text);
    if (window.url) {
        auto area = Ax::element("AXWebArea");
        area->set("AXURL", AXURL{*window.url});
        area->setFrame(Rect{{0, 90}, {1200, 710}});
        area->add(text);
        root->add(area);
    } else {
        root->add(text);
    }
    desktop_.accessibility->setFocusedWindow(pid, root);

    // Capture and recognition: one window per process, its picture new with every change.
    const int version = ++windowVersions_[pid];
    const auto grey = static_cast<std::uint8_t>((pid * 53 + version * 29) % 251);
    desktop_.capture->clearWindows();
    const Image image = Image::filled(64, 40, grey);
    const auto windowID = static_cast<std::uint32_t>(pid) * 100u + 1u;
    capturedWindows_[pid] = {windowID, pid, 0, true, Rect{{0, 0}, {1200, 800}}, image};
    for (const auto& entry : capturedWindows_) desktop_.capture->addWindow(entry.second);
    std::vector<std::string> lines = window.lines;
    if (lines.empty() && !window.text.empty()) lines.push_back(window.text);
    desktop_.recognizer->setLines(image, std::move(lines));
}

void ScenarioDesktop::showTab(std::int32_t pid, const std::string& url, const std::string& title) {
    desktop_.browsers->edit(pid, [&](SimulatedBrowser& browser) {
        if (browser.windows.empty()) browser.windows.emplace_back();
        auto& tabs = browser.windows[0].tabs;
        if (tabs.empty()) tabs.emplace_back();
        tabs[0].url = url;
        tabs[0].title = title;
    });
    // The browser's window shows the new tab: its address and title follow.
    if (auto it = windows_.find(pid); it != windows_.end()) {
        WindowScript window = it->second;
        window.url = url;
        window.title = title;
        showWindow(pid, window);
    }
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
             shown(step.window->title) + "\"");
    }
    if (step.scriptingPid) {
        const bool fails = step.scriptingFails;
        desktop_.browsers->edit(*step.scriptingPid, [fails](SimulatedBrowser& browser) {
            if (fails) {
                browser.eventFailure = BrowserScripting::kTimedOut;
            } else {
                browser.eventFailure.reset();
            }
        });
        note(std::string("desktop  scripting of ") + std::to_string(*step.scriptingPid) +
             (fails ? " stops answering" : " answers again"));
    }
    if (step.accessibilityTrusted) {
        desktop_.accessibility->setTrusted(*step.accessibilityTrusted);
        note(std::string("desktop  accessibility ") +
             (*step.accessibilityTrusted ? "trusted" : "not trusted"));
    }
    if (step.screenRecording) {
        desktop_.capture->setPermitted(*step.screenRecording);
        note(std::string("desktop  screen recording ") +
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
