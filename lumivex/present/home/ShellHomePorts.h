#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/present/home/HomePort.h"
#include "lumivex/present/launcher/LauncherHost.h"
#include "lumivex/present/shell/AppShell.h"

namespace lumivex::home {

// What Home asks of the application, answered by the application object; opening Settings and
// quitting are the application's windows' and come in as functions.
class ShellHomePort final : public HomePort {
  public:
    ShellHomePort(AppShell& shell, std::function<void()> openSettings,
                  std::function<void()> requestQuit);

    const std::vector<BetaDailyAggregate>& dailyAggregates() const override;
    bool accessibilityTrusted() const override;
    void requestAccessibility() override;
    void recoverAccess(const PermissionCapability& capability) override;
    void endIntentionalUse() override;
    void dismissNotice() override;
    void dismissSettingsWarning() override;
    void openSettings() override;
    void quit() override;

  private:
    AppShell& shell_;
    std::function<void()> openSettings_;
    std::function<void()> requestQuit_;
};

// What the launcher reads of the engine and hands back to the application object. `publish`
// tells the launcher that what it reads moved (the application calls it whenever Home's state is
// published again).
class ShellLauncherHost final : public launcher::LauncherHost {
  public:
    explicit ShellLauncherHost(AppShell& shell) : shell_(shell) {}

    AppState state() const override;
    const std::optional<FocusCycleState>& focusCycle() const override;
    // The minutes chosen at a block's edge live in the engine, where the answer, the chip and
    // the tray read them.
    const launcher::BoundaryDraftMinutes& boundaryDraft() const override;
    void setBoundaryDraft(launcher::BoundaryDraftMinutes draft) override;
    std::optional<Date> pausedUntil() const override;
    bool choiceOpenOffDoor() const override;
    std::optional<Date> guardStartedAt() const override;
    std::optional<Date> guardEndsAt() const override;
    std::optional<std::string> currentFocus() const override;
    std::optional<std::string> startBlockedReason() const override;
    void onCommand(const CommitmentCommand& command) override;
    void skipRest() override;
    void restNow() override;
    void extendFocus() override;
    void answerBoundary(const FocusBoundaryOffer& offer) override;
    void endGuard() override;
    void pause() override;
    void resume() override;
    const Signal<Change>& changed() const override { return changed_; }
    // What the launcher reads moved on.
    void publish() { changed_.emit(Change::state); }

  private:
    AppShell& shell_;
    Signal<Change> changed_;
};

}  // namespace lumivex::home
