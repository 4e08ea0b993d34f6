#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "lumivex/platform/ports/BrowserScripting.h"

namespace lumivex {

// One tab of a scripted browser. An absent address or title is a property without a value.
struct SimulatedTab {
    std::optional<std::string> url;
    std::optional<std::string> title;
    bool answersURL = true;
    bool answersTitle = true;
    bool answersName = false;  // "name" reads the title
    bool urlIsText = true;     // false: the address reads as some other value
    bool answersClose = true;
    bool answersCloseSaving = false;
    bool closeFails = false;
};

// Which property of a window names its front tab.
enum class SimulatedTabAccessor { activeTab, currentTab, none };

struct SimulatedBrowserWindow {
    std::vector<SimulatedTab> tabs;
    std::size_t activeIndex = 0;
    SimulatedTabAccessor accessor = SimulatedTabAccessor::activeTab;
    bool isScriptingObject = true;
    bool answersTabs = true;
};

struct SimulatedBrowser {
    std::string bundleIdentifier;
    std::vector<SimulatedBrowserWindow> windows;
    bool answersWindows = true;
    // When set, every event fails with this code (for example BrowserScripting::kTimedOut for a
    // browser that does not answer, kNotPermitted for refused automation).
    std::optional<int> eventFailure;
};

// Scripted browsers by process id. Events are answered at once; the counters let tests see
// whether anything was sent. Safe to use from several threads.
class SimulatedBrowserScripting final : public BrowserScripting {
  public:
    static constexpr int kNoSuchObject = -1728;

    SimulatedBrowserScripting();

    void setBrowser(std::int32_t pid, SimulatedBrowser browser);
    void removeBrowser(std::int32_t pid);
    // Edits a browser in place; does nothing when there is none for the process.
    void edit(std::int32_t pid, const std::function<void(SimulatedBrowser&)>& change);
    std::optional<SimulatedBrowser> browser(std::int32_t pid) const;

    // The status permissionToAutomate gives, and the one it gives after a prompt was shown.
    void setPermission(std::string bundleIdentifier, int status);
    void setPermissionAfterPrompt(std::string bundleIdentifier, int status);

    std::size_t applicationRequests() const;
    std::size_t eventsSent() const;
    std::optional<std::int64_t> timeoutTicks(std::int32_t pid) const;
    std::vector<std::pair<std::string, bool>> permissionChecks() const;  // bundle id, askUser

    std::shared_ptr<ScriptingApplication> application(std::int32_t pid) override;
    int permissionToAutomate(std::string_view bundleIdentifier, bool askUser) override;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace lumivex
