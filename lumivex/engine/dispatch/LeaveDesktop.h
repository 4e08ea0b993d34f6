#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/engine/policy/GuardedTab.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/WorkLife.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

// The ways Leave takes a target off the screen: closing the guarded page's tab with the browser's
// close-tab key, hiding the one browser window that showed the guarded page, and hiding every
// instance of an application (out of full screen first when it must). Called on the main loop.
// Window-system and accessibility calls, which may block for seconds, run on the work queue; every
// completion and every diagnostics line comes back on the main loop. Several operations may be
// under way at once; they do not know of each other. Its end waits for the call under way on the
// queue (a Leave by key stops before its key once the end has begun), and what is still queued
// then touches nothing: no Leave acts on the desktop once the engine has gone.
class LeaveDesktop {
  public:
    struct Environment {
        Workspace& workspace;
        Accessibility& accessibility;
        MainLoop& loop;
        // Where the blocking calls run.
        std::shared_ptr<WorkQueue> queue;
        DiagnosticsLog& diagnostics;
        // This app's own bundle identifier: never hidden.
        std::optional<std::string> ownBundleIdentifier;
        // Seconds the close-tab key waits for the browser window to hold the keyboard focus, and
        // then for the tab's closing to be seen.
        TimeInterval focusWait = 3;
        TimeInterval closureWatch = 2;
    };

    // True when a tab was closed / when every instance ended up hidden.
    using Completion = std::function<void(bool)>;

    // Seconds between two checks of a hide that is settling or retrying.
    static constexpr TimeInterval kCheckInterval = 0.25;
    // A full-screen application must stay hidden through this many checks in a row.
    static constexpr int kSettledChecks = 6;
    // Checks a settling hide may take after a re-hide, and hides a failing one retries.
    static constexpr int kSettleBudget = 16;
    static constexpr int kRetries = 12;

    explicit LeaveDesktop(Environment environment);
    ~LeaveDesktop();
    LeaveDesktop(const LeaveDesktop&) = delete;
    LeaveDesktop& operator=(const LeaveDesktop&) = delete;

    // How a Leave by the close-tab key ended, and what was seen of it.
    struct TabLeave {
        enum class Result {
            closed,       // the key was sent and the tab was seen to close
            notSeen,      // the key was sent, but no closing was seen
            pageChanged,  // the browser shows another page than the guarded one: no key
            // another window of the browser came in front of the page's own: no key (the
            // page's window is hidden in its place, once seen still showing the page)
            behindAnotherWindow,
            lastTab,      // the page is its window's last tab: no key
            tabsUnknown,  // the window's tabs cannot be counted: no key
            notInFront,   // the browser window does not hold the keyboard focus: no key
            grabbed,      // another program holds the keyboard: no key
            keysHeld,     // a modifier was held down, which would change the key: no key
            noWindow,     // the browser has no window: no key
            unavailable,  // this desktop cannot send keys
        };
        Result result = Result::unavailable;
        // What was seen: the reading before the key and, once sent, what changed after it.
        std::string seen;
        // The browser window and its title as just read and judged to be the guarded page, where
        // no key went out because of the window's tabs (its last tab, tabs uncounted): the window
        // Leave may hide instead.
        std::optional<Workspace::FrontTab> page = std::nullopt;
        // Where the tab was closed: the host of the bus's showing document, when that document
        // had the window's title (it was the page in front, not a previous tab's document).
        std::optional<std::string> site = std::nullopt;
    };
    using TabCompletion = std::function<void(TabLeave)>;

    // Closes the guarded page's tab in the browser process `pid` with the browser's own
    // close-tab key. Off the main loop: waits
    // (never asking for it) for the browser's front window to hold the keyboard focus, reads it
    // again (window, title, the bus's showing address and tab count) and sends the key only
    // when it is still `page` in a window with other tabs, with the window system's last check
    // and the key as one step; then watches for the tab's closing.
    void closeFrontTabByKey(const std::string& browser, std::int32_t pid, const GuardedPage& page,
                            TabCompletion completion);
    // What closeFrontTabByKey would do to the guarded page as the browser stands now, without
    // the focus (the door is over the page): for the door's line. The completion comes on the
    // main loop.
    void previewTabLeave(std::int32_t pid, const GuardedPage& page,
                         std::function<void(TabVerdict)> completion);
    bool closesTabsByKey() const { return env_.workspace.closesTabsByKey(); }

    // Hides every running instance of the application (by bundle identifier, else by a name that
    // exactly one application has); may go on in checks 0.25 s apart for a few seconds.
    void hideForLeave(const std::optional<std::string>& bundleIdentifier,
                      const std::optional<std::string>& localizedName, Completion completion);

    // Hides the one window of the browser process `pid` that showed the guarded page, only while
    // it is still that process's and shows `page.title` (checked with the request as one step),
    // and reports it hidden once it is seen off the screen; asks again 0.25 s apart, re-checked
    // each time, for up to 3 s. The browser's other windows stay.
    void hideWindowForLeave(std::int32_t pid, const Workspace::FrontTab& page,
                            Completion completion);

    struct HideRun;

  private:
    // Runs `work` on the queue, then `then` with its result on the main loop while this object
    // lives.
    template <class Work, class Then>
    void offMain(Work work, Then then);

    // The settling of a full-screen Leave: the first check right after a hide that held, then
    // checks every 0.25 s with the remaining budget and the hidden checks in a row.
    void settleAfterHide(const std::shared_ptr<HideRun>& run);
    void settleCheck(const std::shared_ptr<HideRun>& run, int budget, int hiddenInARow);
    void scheduleSettleCheck(const std::shared_ptr<HideRun>& run, int budget, int hiddenInARow);
    // One more hide 0.25 s from now; `tried` hides were retried before.
    void scheduleRetry(const std::shared_ptr<HideRun>& run, int tried);
    void retryOnce(const std::shared_ptr<HideRun>& run, int tried);
    void finishHide(const std::shared_ptr<HideRun>& run, bool hidden);
    // One try of a window hide; `tried` tries came before it.
    void hideWindowOnce(std::int32_t pid, const Workspace::FrontTab& page, int tried,
                        const std::shared_ptr<Completion>& completion);

    Environment env_;
    // The work on the queue uses the workspace, the accessibility and the loop only from inside.
    std::shared_ptr<WorkLife> life_ = WorkLife::make();
    Lifetime lifetime_;  // last: dies first
};

template <class Work, class Then>
void LeaveDesktop::offMain(Work work, Then then) {
    env_.queue->async([work = std::move(work), then = lifetime_.guard(std::move(then)),
                       &loop = env_.loop, life = life_]() mutable {
        const auto inside = life->enter();
        if (!inside) return;  // the engine has gone: nothing of the desktop is touched
        auto result = work();
        loop.post([then = std::move(then), result = std::move(result)]() mutable {
            then(std::move(result));
        });
    });
}

}  // namespace lumivex
