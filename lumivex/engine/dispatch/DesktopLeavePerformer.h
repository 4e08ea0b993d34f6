#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivex/desktop/DesktopIdentities.h"
#include "lumivex/engine/dispatch/LeaveDesktop.h"
#include "lumivex/engine/dispatch/LeavePerformer.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Leave on the desktop: refuses the lock screens, password prompts and the rest of the session's
// own interface (desktopIdentities) and this app itself, lets a second Leave of the same
// application within two seconds go, then closes the guarded page's tab in the observed browser
// or hides the application (for a browser page whose tab cannot be closed safely, the one window
// that showed the page, never the browser's other windows), and ends with one result line in the
// diagnostics log: "leave <target>: <result>".
class DesktopLeavePerformer final : public LeavePerformer {
  public:
    // This app's desktop file id.
    static constexpr std::string_view kOwnBundleIdentifier = desktopIdentities::kOwnDesktopEntryId;
    // A second Leave of the same application this soon after the last is left to the first.
    static constexpr TimeInterval kRepeatWindow = 2;
    // A Leave still being carried out counts as under way for no longer than this: a desktop
    // that never answers must not keep a door from being drawn.
    static constexpr TimeInterval kUnderWayLimit = 3;

    struct Environment {
        LeaveDesktop& desktop;
        DiagnosticsLog& diagnostics;
        // The engine's clock.
        std::function<Date()> clock;
        std::optional<std::string> ownBundleIdentifier = std::string(kOwnBundleIdentifier);
    };

    explicit DesktopLeavePerformer(Environment environment) : env_(std::move(environment)) {}

    void performLeave(const LeaveRequest& request) override;

    // The last Leave carried out: when, and of which application.
    Date lastLeaveAt() const { return lastLeaveAt_; }
    const std::optional<std::string>& lastLeaveBundle() const { return lastLeaveBundle_; }
    // A Leave was started at most `kUnderWayLimit` ago and its result is not in yet: the window
    // may still be going.
    bool underWay(Date now) const {
        return underWaySince_ && now - *underWaySince_ < kUnderWayLimit;
    }
    // The last Leave hid this window of the process (and no Leave has started since).
    bool hidWindow(std::int32_t pid, std::uint32_t window) const {
        return hiddenWindow_ && hiddenWindow_->first == pid && hiddenWindow_->second == window;
    }
    bool putAwayPageShown(std::int32_t pid, const Workspace::FrontTab& front) const override;

    // The pages put away that are remembered, the oldest forgotten first.
    static constexpr std::size_t kMostPutAway = 16;

  private:
    // Leave without the close-tab key: the application is hidden; for a browser page, the
    // window that showed it alone (its result says no tab closed), as `page` gives it (the
    // window and title just judged to be the page; else the door's own record of them). `noKey`
    // says why no key went out, when that is not logged already.
    void leaveWithoutKey(const LeaveRequest& request, const std::string& label,
                         const std::optional<std::string>& candidate,
                         const std::optional<std::string>& browser, const std::string& noKey,
                         const std::optional<Workspace::FrontTab>& page);
    // Writes "leave <label>: <prefix><result>".
    void report(const std::string& label, const std::string& text);
    // A page taken off the screen: its window hidden, or its tab closed by the close-tab key.
    // `site`: the host the bus's showing document was checked to be on before the key (none for
    // a hidden window, whose page was judged by its window and title alone).
    void notePutAway(std::int32_t pid, const Workspace::FrontTab& page,
                     std::optional<std::string> site = std::nullopt);
    // The site a page put away from this window with this title was checked to be on, if any.
    std::optional<std::string> sitePutAway(std::int32_t pid, const Workspace::FrontTab& page) const;
    // Forgets the pages put away from this window of the process.
    void forgetPutAway(std::int32_t pid, std::uint32_t window);

    Environment env_;
    Date lastLeaveAt_ = Date::distantPast();
    std::optional<std::string> lastLeaveBundle_;
    std::optional<Date> underWaySince_;
    std::optional<std::pair<std::int32_t, std::uint32_t>> hiddenWindow_;
    // The pages Leave took off the screen, by process, window and the title the window showed.
    struct PutAway {
        std::int32_t pid = 0;
        Workspace::FrontTab page;
        std::optional<std::string> site;
    };
    std::vector<PutAway> putAway_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
