#include "lumivex/platform/simulated/SimulatedBrowserScripting.h"

#include <functional>
#include <set>

namespace lumivex {

struct SimulatedBrowserScripting::State {
    std::mutex mutex;
    std::map<std::int32_t, SimulatedBrowser> browsers;
    std::map<std::string, int, std::less<>> permissions;
    std::map<std::string, int, std::less<>> permissionsAfterPrompt;
    std::vector<std::pair<std::string, bool>> permissionChecks;
    std::map<std::int32_t, std::int64_t> timeoutTicks;
    std::size_t applicationRequests = 0;
    std::size_t events = 0;
};

namespace {

using State = SimulatedBrowserScripting::State;

// Failures of the events sent through one application object.
struct FailureTally {
    int count = 0;
    std::optional<int> first;
    void add(int code) {
        ++count;
        if (!first) first = code;
    }
};

// Where an object lives in the script: the application, one of its windows, or a tab of a window
// (by index, or whichever tab is in front when the event arrives).
struct Address {
    std::int32_t pid = 0;
    std::optional<std::size_t> window;
    enum class Tab { none, index, front } tab = Tab::none;
    std::size_t tabIndex = 0;
};

class Object : public ScriptingApplication {
  public:
    Object(std::shared_ptr<State> state, std::shared_ptr<FailureTally> tally, Address address)
        : state_(std::move(state)), tally_(std::move(tally)), address_(address) {}

    bool respondsTo(std::string_view selector) const override {
        std::lock_guard lock(state_->mutex);
        auto* b = browser();
        if (!b) return false;
        if (!address_.window) return selector == "windows" && b->answersWindows;
        auto* w = window(*b);
        if (!w) return false;
        if (address_.tab == Address::Tab::none) {
            if (selector == "tabs") return w->answersTabs;
            if (selector == "activeTab") return w->accessor == SimulatedTabAccessor::activeTab;
            if (selector == "currentTab") return w->accessor == SimulatedTabAccessor::currentTab;
            return false;
        }
        auto* t = tab(*w);
        if (!t) return false;
        if (selector == "URL") return t->answersURL;
        if (selector == "title") return t->answersTitle;
        if (selector == "name") return t->answersName;
        if (selector == "close") return t->answersClose;
        if (selector == "closeSaving:savingIn:") return t->answersCloseSaving;
        return false;
    }

    ScriptingValue get(std::string_view property) override {
        std::lock_guard lock(state_->mutex);
        ++state_->events;
        auto* b = browser();
        if (!b) return fail(SimulatedBrowserScripting::kNoSuchObject);
        if (b->eventFailure) return fail(*b->eventFailure);
        if (!address_.window) {
            if (property != "windows" || !b->answersWindows) return fail(-1708);
            std::vector<ScriptingValue> items;
            for (std::size_t i = 0; i < b->windows.size(); ++i) {
                if (!b->windows[i].isScriptingObject) {
                    items.push_back(ScriptingValue::ofOther());
                    continue;
                }
                Address a = address_;
                a.window = i;
                items.push_back(ScriptingValue::ofObject(make(a)));
            }
            return ScriptingValue::ofList(std::move(items));
        }
        auto* w = window(*b);
        if (!w) return fail(SimulatedBrowserScripting::kNoSuchObject);
        if (address_.tab == Address::Tab::none) {
            if (property == "tabs" && w->answersTabs) {
                std::vector<ScriptingValue> items;
                for (std::size_t i = 0; i < w->tabs.size(); ++i) {
                    Address a = address_;
                    a.tab = Address::Tab::index;
                    a.tabIndex = i;
                    items.push_back(ScriptingValue::ofObject(make(a)));
                }
                return ScriptingValue::ofList(std::move(items));
            }
            const bool front =
                (property == "activeTab" && w->accessor == SimulatedTabAccessor::activeTab) ||
                (property == "currentTab" && w->accessor == SimulatedTabAccessor::currentTab);
            if (!front) return fail(-1708);
            if (w->activeIndex >= w->tabs.size()) return ScriptingValue::missing();
            Address a = address_;
            a.tab = Address::Tab::front;
            return ScriptingValue::ofObject(make(a));
        }
        auto* t = tab(*w);
        if (!t) return fail(SimulatedBrowserScripting::kNoSuchObject);
        if (property == "URL" && t->answersURL) {
            if (!t->urlIsText) return ScriptingValue::ofOther();
            return t->url ? ScriptingValue::ofText(*t->url) : ScriptingValue::missing();
        }
        if ((property == "title" && t->answersTitle) || (property == "name" && t->answersName)) {
            return t->title ? ScriptingValue::ofText(*t->title) : ScriptingValue::missing();
        }
        return fail(-1708);
    }

    void send(std::string_view command) override {
        std::lock_guard lock(state_->mutex);
        ++state_->events;
        auto* b = browser();
        if (!b) return (void)fail(SimulatedBrowserScripting::kNoSuchObject);
        if (b->eventFailure) return (void)fail(*b->eventFailure);
        auto* w = b ? window(*b) : nullptr;
        auto* t = w ? tab(*w) : nullptr;
        if (!t) return (void)fail(SimulatedBrowserScripting::kNoSuchObject);
        const bool known = (command == "close" && t->answersClose) ||
                           (command == "closeSaving:savingIn:" && t->answersCloseSaving);
        if (!known || t->closeFails) return (void)fail(-1708);
        const std::size_t index =
            address_.tab == Address::Tab::front ? w->activeIndex : address_.tabIndex;
        w->tabs.erase(w->tabs.begin() + static_cast<std::ptrdiff_t>(index));
        if (w->activeIndex >= w->tabs.size() && w->activeIndex > 0) --w->activeIndex;
    }

    void setTimeoutTicks(std::int64_t ticks) override {
        std::lock_guard lock(state_->mutex);
        state_->timeoutTicks[address_.pid] = ticks;
    }
    int failedEvents() const override {
        std::lock_guard lock(state_->mutex);
        return tally_->count;
    }
    std::optional<int> firstFailureCode() const override {
        std::lock_guard lock(state_->mutex);
        return tally_->first;
    }

  private:
    std::shared_ptr<Object> make(const Address& a) const {
        return std::make_shared<Object>(state_, tally_, a);
    }
    ScriptingValue fail(int code) {
        tally_->add(code);
        return ScriptingValue::missing();
    }
    SimulatedBrowser* browser() const {
        auto it = state_->browsers.find(address_.pid);
        return it == state_->browsers.end() ? nullptr : &it->second;
    }
    SimulatedBrowserWindow* window(SimulatedBrowser& b) const {
        if (!address_.window || *address_.window >= b.windows.size()) return nullptr;
        auto& w = b.windows[*address_.window];
        return w.isScriptingObject ? &w : nullptr;
    }
    SimulatedTab* tab(SimulatedBrowserWindow& w) const {
        const std::size_t index =
            address_.tab == Address::Tab::front ? w.activeIndex : address_.tabIndex;
        if (address_.tab == Address::Tab::none || index >= w.tabs.size()) return nullptr;
        return &w.tabs[index];
    }

    std::shared_ptr<State> state_;
    std::shared_ptr<FailureTally> tally_;
    Address address_;
};

}  // namespace

SimulatedBrowserScripting::SimulatedBrowserScripting() : state_(std::make_shared<State>()) {}

void SimulatedBrowserScripting::setBrowser(std::int32_t pid, SimulatedBrowser browser) {
    std::lock_guard lock(state_->mutex);
    state_->browsers[pid] = std::move(browser);
}

void SimulatedBrowserScripting::removeBrowser(std::int32_t pid) {
    std::lock_guard lock(state_->mutex);
    state_->browsers.erase(pid);
}

void SimulatedBrowserScripting::edit(std::int32_t pid,
                                     const std::function<void(SimulatedBrowser&)>& change) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->browsers.find(pid);
    if (it != state_->browsers.end()) change(it->second);
}

std::optional<SimulatedBrowser> SimulatedBrowserScripting::browser(std::int32_t pid) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->browsers.find(pid);
    if (it == state_->browsers.end()) return std::nullopt;
    return it->second;
}

void SimulatedBrowserScripting::setPermission(std::string bundleIdentifier, int status) {
    std::lock_guard lock(state_->mutex);
    state_->permissions[std::move(bundleIdentifier)] = status;
}

void SimulatedBrowserScripting::setPermissionAfterPrompt(std::string bundleIdentifier, int status) {
    std::lock_guard lock(state_->mutex);
    state_->permissionsAfterPrompt[std::move(bundleIdentifier)] = status;
}

std::size_t SimulatedBrowserScripting::applicationRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->applicationRequests;
}

std::size_t SimulatedBrowserScripting::eventsSent() const {
    std::lock_guard lock(state_->mutex);
    return state_->events;
}

std::optional<std::int64_t> SimulatedBrowserScripting::timeoutTicks(std::int32_t pid) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->timeoutTicks.find(pid);
    if (it == state_->timeoutTicks.end()) return std::nullopt;
    return it->second;
}

std::vector<std::pair<std::string, bool>> SimulatedBrowserScripting::permissionChecks() const {
    std::lock_guard lock(state_->mutex);
    return state_->permissionChecks;
}

std::shared_ptr<ScriptingApplication> SimulatedBrowserScripting::application(std::int32_t pid) {
    std::lock_guard lock(state_->mutex);
    ++state_->applicationRequests;
    if (!state_->browsers.contains(pid)) return nullptr;
    Address a;
    a.pid = pid;
    return std::make_shared<Object>(state_, std::make_shared<FailureTally>(), a);
}

int SimulatedBrowserScripting::permissionToAutomate(std::string_view bundleIdentifier,
                                                    bool askUser) {
    std::lock_guard lock(state_->mutex);
    state_->permissionChecks.emplace_back(std::string(bundleIdentifier), askUser);
    if (askUser) {
        auto after = state_->permissionsAfterPrompt.find(bundleIdentifier);
        if (after != state_->permissionsAfterPrompt.end()) {
            state_->permissions[std::string(bundleIdentifier)] = after->second;
            const int status = after->second;
            state_->permissionsAfterPrompt.erase(after);
            return status;
        }
    }
    auto it = state_->permissions.find(bundleIdentifier);
    return it == state_->permissions.end() ? kGranted : it->second;
}

}  // namespace lumivex
