#include "lumivex/engine/dispatch/LeaveDesktop.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace lumivex {

namespace {

constexpr const char* kEmDash = "\xE2\x80\x94";

}  // namespace

LeaveDesktop::LeaveDesktop(Environment environment) : env_(std::move(environment)) {}

LeaveDesktop::~LeaveDesktop() {
    life_->close();
}

namespace {

using TabLeave = LeaveDesktop::TabLeave;
using Result = TabLeave::Result;

std::string readingText(const TabReading& reading) {
    return "title \"" + (reading.front ? reading.front->title : std::string()) + "\", host " +
           reading.host.value_or("none") + ", " + GuardedTab::tabsText(reading.tabs);
}

Result heldFor(TabVerdict verdict) {
    switch (verdict) {
        case TabVerdict::lastTab:
            return Result::lastTab;
        case TabVerdict::tabsUnknown:
            return Result::tabsUnknown;
        case TabVerdict::pageChanged:
            return Result::pageChanged;
        case TabVerdict::noWindow:
        case TabVerdict::closes:
            break;
    }
    return Result::noWindow;
}

Result heldFor(Workspace::CloseTabKey key) {
    using Key = Workspace::CloseTabKey;
    switch (key) {
        case Key::notFocused:
            return Result::notInFront;
        case Key::changed:
            return Result::pageChanged;
        case Key::grabbed:
            return Result::grabbed;
        case Key::keysHeld:
            return Result::keysHeld;
        case Key::unavailable:
        case Key::sent:
            break;
    }
    return Result::unavailable;
}

// What changed in the browser's window after the key: its title, or its tab count. Another
// of the browser's windows in front tells nothing of the tab (the person moved on).
std::optional<std::string> closingSeen(const TabReading& before, const TabReading& after) {
    if (!after.front) return "the window closed";
    if (after.front->window != before.front->window) return std::nullopt;
    if (after.front->title != before.front->title) {
        return "the title went from \"" + before.front->title + "\" to \"" + after.front->title +
               "\"";
    }
    if (before.tabs && after.tabs && *after.tabs < *before.tabs) {
        return "the tabs went from " + std::to_string(*before.tabs) + " to " +
               std::to_string(*after.tabs);
    }
    return std::nullopt;
}

// The engine going away while the Leave waits: no key, nothing more read.
TabLeave ended() {
    return {Result::unavailable, "the app is ending"};
}

// The whole Leave by key, off the main loop. Once the app's end has begun (`life` closing) it
// sends no key and stops watching.
TabLeave leaveByKey(Workspace& workspace, Accessibility& accessibility, std::int32_t pid,
                    const GuardedPage& page, TimeInterval focusWait, TimeInterval watch,
                    const WorkLife& life) {
    const auto front = workspace.frontTab(pid);
    if (!front) return {Result::noWindow, "no window"};
    if (page.window && page.window->window != front->window) {
        // The door stays over its page while the browser's other window comes up: the key
        // cannot go to a window without the keyboard, so the page's own window goes instead
        // (the hide checks that it still shows the page before it acts).
        TabLeave held{Result::behindAnotherWindow, "another window of the browser is in front"};
        held.page = page.window;
        return held;
    }
    // The door going away gives the focus back; nothing is raised or asked for.
    const auto focus = workspace.awaitKeyboardFocus(pid, front->window, focusWait);
    if (life.closing()) return ended();
    if (focus != Workspace::CloseTabKey::sent) {
        return {heldFor(focus), focus == Workspace::CloseTabKey::notFocused
                                    ? "another window holds the keyboard focus"
                                    : "the window went away"};
    }
    const TabReading before = GuardedTab::read(workspace, accessibility, pid);
    const TabVerdict verdict = GuardedTab::judge(page, before);
    if (verdict != TabVerdict::closes) {
        TabLeave held{heldFor(verdict), readingText(before)};
        // The page is still the guarded one: its window may be hidden in place of the key.
        if (verdict == TabVerdict::lastTab || verdict == TabVerdict::tabsUnknown) {
            held.page = before.front;
        }
        return held;
    }
    // The title just read ties the bus's answers to the window the key goes to.
    if (life.closing()) return ended();
    const auto key = workspace.sendCloseTabKey(pid, *before.front);
    if (key != Workspace::CloseTabKey::sent) return {heldFor(key), readingText(before)};

    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(static_cast<long long>(std::clamp(watch, 0.0, 10.0) * 1000));
    std::string unseen = "nothing changed";
    for (;;) {
        const TabReading after = GuardedTab::read(workspace, accessibility, pid);
        if (auto seen = closingSeen(before, after)) {
            TabLeave closed{Result::closed, readingText(before) + "; " + *seen};
            if (before.host && GuardedTab::documentHasWindowTitle(before))
                closed.site = before.host;
            return closed;
        }
        if (after.front && after.front->window != before.front->window) {
            unseen = "another of its windows came to the front";
        }
        if (std::chrono::steady_clock::now() >= deadline || life.closing()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {Result::notSeen, readingText(before) + "; " + unseen};
}

const char* heldReason(Result result) {
    switch (result) {
        case Result::pageChanged:
            return "the browser shows another page than the one left";
        case Result::behindAnotherWindow:
            return "the page's window is behind another window of the browser";
        case Result::lastTab:
            return "the page is its window's last tab";
        case Result::tabsUnknown:
            return "the window's tabs cannot be counted";
        case Result::notInFront:
            return "the browser window does not hold the keyboard focus";
        case Result::grabbed:
            return "another program holds the keyboard";
        case Result::keysHeld:
            return "a modifier key was held down";
        case Result::noWindow:
            return "no window of the process";
        case Result::unavailable:
            return "this desktop cannot send keys";
        case Result::closed:
        case Result::notSeen:
            break;
    }
    return "";
}

}  // namespace

void LeaveDesktop::closeFrontTabByKey(const std::string& browser, std::int32_t pid,
                                      const GuardedPage& page, TabCompletion completion) {
    if (!env_.workspace.closesTabsByKey()) {
        env_.diagnostics.append("leave: no close-tab key sent " + std::string(kEmDash) + " " +
                                heldReason(Result::unavailable));
        completion({Result::unavailable, ""});
        return;
    }
    offMain(
        [&workspace = env_.workspace, &accessibility = env_.accessibility, pid, page,
         focusWait = env_.focusWait, watch = env_.closureWatch, life = life_] {
            return leaveByKey(workspace, accessibility, pid, page, focusWait, watch, *life);
        },
        [this, browser, completion = std::move(completion)](TabLeave outcome) {
            if (outcome.result == Result::closed) {
                env_.diagnostics.append("leave: sent " + browser +
                                        " its close-tab key; seen: " + outcome.seen);
            } else if (outcome.result == Result::notSeen) {
                env_.diagnostics.append("leave: sent " + browser +
                                        " its close-tab key; no closing seen (" + outcome.seen +
                                        ")");
            } else {
                env_.diagnostics.append("leave: no close-tab key sent " + std::string(kEmDash) +
                                        " " + heldReason(outcome.result) +
                                        (outcome.seen.empty() ? "" : " (" + outcome.seen + ")"));
            }
            completion(std::move(outcome));
        });
}

void LeaveDesktop::previewTabLeave(std::int32_t pid, const GuardedPage& page,
                                   std::function<void(TabVerdict)> completion) {
    offMain(
        [&workspace = env_.workspace, &accessibility = env_.accessibility, pid, page] {
            return GuardedTab::judge(page, GuardedTab::read(workspace, accessibility, pid));
        },
        std::move(completion));
}

}  // namespace lumivex
