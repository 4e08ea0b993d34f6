#include "lumivex/engine/policy/GuardedTab.h"

#include <algorithm>
#include <vector>

#include "lumivex/platform/text/Host.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::GuardedTab {

namespace {

// A browser's tab list and its showing document lie within its first couple of thousand
// elements (a walk of the chrome, without menus and the documents' insides).
constexpr std::size_t kMostElements = 2500;
constexpr int kMostTabs = 10000;

std::optional<std::string> stringOf(Accessibility& ax, const AXElement& element,
                                    std::string_view name) {
    const auto value = ax.copyAttribute(element, name);
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (!text) return std::nullopt;
    return *text;
}

std::vector<AXElement> childrenOf(Accessibility& ax, const AXElement& element,
                                  std::string_view name = "AXChildren") {
    const auto value = ax.copyAttribute(element, name);
    const auto* list = value ? std::get_if<std::vector<AXElement>>(&*value) : nullptr;
    if (!list) return {};
    return *list;
}

// The bus's element for the window system's front window of the process: the one of its
// windows with that title; else its only window; else its focused one.
std::optional<AXElement> busWindow(Accessibility& ax, std::int32_t pid, const std::string& title) {
    const AXElement app = ax.applicationElement(pid);
    const auto windows = childrenOf(ax, app, "AXWindows");
    for (const auto& window : windows) {
        if (window && stringOf(ax, window, "AXTitle") == title) return window;
    }
    if (windows.size() == 1 && windows.front()) return windows.front();
    const auto focused = ax.copyAttribute(app, "AXFocusedWindow");
    const auto* element = focused ? std::get_if<AXElement>(&*focused) : nullptr;
    if (element && *element) return *element;
    return std::nullopt;
}

}  // namespace

TabReading read(Workspace& workspace, Accessibility& accessibility, std::int32_t pid) {
    TabReading reading;
    reading.front = workspace.frontTab(pid);
    if (!reading.front || !accessibility.isProcessTrusted()) return reading;
    const auto window = busWindow(accessibility, pid, reading.front->title);
    if (!window) return reading;
    reading.onBus = true;
    // Breadth first through the chrome: the tab list's tabs are counted, and the showing
    // document (the only one that answers its address) gives the host. A page's own tab lists
    // are inside its document, which is not walked.
    std::vector<AXElement> queue{*window};
    for (std::size_t i = 0; i < queue.size() && i < kMostElements; ++i) {
        const AXElement element = queue[i];
        const auto role = stringOf(accessibility, element, "AXRole").value_or(std::string());
        if (role == "AXWebArea") {
            if (!reading.addressed) {
                const auto url = accessibility.copyAttribute(element, "AXURL");
                const auto* address = url ? std::get_if<AXURL>(&*url) : nullptr;
                const auto* text = url ? std::get_if<std::string>(&*url) : nullptr;
                const std::string shown = address ? address->absolute : text ? *text : "";
                if (!shown.empty()) {
                    reading.addressed = true;
                    reading.host = Detector::hostOf(shown);
                    reading.title = stringOf(accessibility, element, "AXTitle");
                }
            }
            continue;
        }
        // Menus and scroll bars hold neither tabs nor documents.
        if (role == "AXMenuBar" || role == "AXMenu" || role == "AXScrollBar") continue;
        const auto children = childrenOf(accessibility, element);
        if (role == "AXTabGroup") {
            int tabs = 0;
            for (const auto& child : children) {
                if (stringOf(accessibility, child, "AXRole") == "AXRadioButton") ++tabs;
            }
            // The browser's own tab list is the first one holding tabs.
            if (tabs > 0 && !reading.tabs) reading.tabs = std::min(tabs, kMostTabs);
            continue;
        }
        for (const auto& child : children) {
            if (child && queue.size() < kMostElements) queue.push_back(child);
        }
    }
    return reading;
}

bool onHost(const std::string& host, const std::string& guarded) {
    return !guarded.empty() &&
           (host == guarded || (host.size() > guarded.size() && host.ends_with("." + guarded)));
}

TabVerdict judge(const GuardedPage& page, const TabReading& now) {
    if (!now.front) return TabVerdict::noWindow;
    if (page.window && page.window->window != now.front->window) return TabVerdict::pageChanged;
    if (page.host && now.onBus) {
        if (!now.host || !onHost(*now.host, *page.host)) return TabVerdict::pageChanged;
    } else if (!page.window || page.window->title != now.front->title) {
        // Without a host, the title the page had at the raise is all there is to go by.
        return TabVerdict::pageChanged;
    }
    // A held page is known by its window and title, which another site's page may have too.
    // Once the bus's showing document has the window's title, it is the page in front, and its
    // address must be on the site left; a document that has not caught up with the window says
    // nothing about it.
    if (page.leftOn && now.onBus && now.addressed && documentHasWindowTitle(now) &&
        !(now.host && onHost(*now.host, *page.leftOn))) {
        return TabVerdict::pageChanged;
    }
    if (!now.tabs) return TabVerdict::tabsUnknown;
    if (*now.tabs <= 1) return TabVerdict::lastTab;
    return TabVerdict::closes;
}

bool documentHasWindowTitle(const TabReading& now) {
    if (!now.front || !now.title) return false;
    const std::string_view document = text::trimmedView(*now.title);
    const std::string_view window = text::trimmedView(now.front->title);
    if (document.empty() || !window.starts_with(document)) return false;
    const std::string_view rest = window.substr(document.size());
    if (rest.empty()) return true;
    // "Page — Mozilla Firefox": a dash with a space on each side, then a name.
    for (const std::string_view dash : {" \xE2\x80\x94 ", " \xE2\x80\x93 ", " - "}) {
        if (rest.starts_with(dash) && rest.size() > dash.size()) return true;
    }
    return false;
}

std::string tabsText(const std::optional<int>& tabs) {
    if (!tabs) return "tabs unknown";
    return std::to_string(*tabs) + (*tabs == 1 ? " tab" : " tabs");
}

}  // namespace lumivex::GuardedTab
