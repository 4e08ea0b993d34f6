#include "lumivex/present/home/ShellHomePorts.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::home {

ShellHomePort::ShellHomePort(AppShell& shell, std::function<void()> openSettings,
                             std::function<void()> requestQuit)
    : shell_(shell), openSettings_(std::move(openSettings)), requestQuit_(std::move(requestQuit)) {}

const std::vector<BetaDailyAggregate>& ShellHomePort::dailyAggregates() const {
    return shell_.store().dailyAggregates().get();
}

bool ShellHomePort::accessibilityTrusted() const {
    const auto& accessibility = shell_.desktop().accessibility;
    return !accessibility || accessibility->isProcessTrusted();
}

void ShellHomePort::requestAccessibility() {
    if (const auto& accessibility = shell_.desktop().accessibility) accessibility->requestTrust();
}

void ShellHomePort::recoverAccess(const PermissionCapability& capability) {
    // Only screen capture can be lost here: a browser has no access of its own to recover.
    shell_.permissions().openSettings(capability);
}

void ShellHomePort::endIntentionalUse() {
    (void)shell_.assembly().endIntentionalUse();
}

void ShellHomePort::dismissNotice() {
    shell_.focus().dismissAutoArmNotice();
}

void ShellHomePort::dismissSettingsWarning() {
    shell_.dismissSettingsWarning();
}

void ShellHomePort::openSettings() {
    if (openSettings_) openSettings_();
}

void ShellHomePort::quit() {
    if (requestQuit_) requestQuit_();
}

AppState ShellLauncherHost::state() const {
    return shell_.published().state.get();
}

const std::optional<FocusCycleState>& ShellLauncherHost::focusCycle() const {
    return shell_.published().focusCycle.get();
}

const launcher::BoundaryDraftMinutes& ShellLauncherHost::boundaryDraft() const {
    return shell_.published().boundaryDraft.get();
}

void ShellLauncherHost::setBoundaryDraft(launcher::BoundaryDraftMinutes draft) {
    shell_.focus().setBoundaryDraft(std::move(draft));
    changed_.emit(Change::state);
}

std::optional<Date> ShellLauncherHost::pausedUntil() const {
    return shell_.published().pausedUntil.get();
}

bool ShellLauncherHost::choiceOpenOffDoor() const {
    const auto* choice = shell_.published().interventionPhase.get().choice();
    return choice && choice->surface != InterventionPresentationSurface::door;
}

std::optional<Date> ShellLauncherHost::guardStartedAt() const {
    return shell_.guardLifecycle().startedAt().get();
}

std::optional<Date> ShellLauncherHost::guardEndsAt() const {
    return shell_.guardLifecycle().endsAt().get();
}

std::optional<std::string> ShellLauncherHost::currentFocus() const {
    return shell_.currentFocusTask();
}

std::optional<std::string> ShellLauncherHost::startBlockedReason() const {
    return shell_.focus().startBlockedReason();
}

void ShellLauncherHost::onCommand(const CommitmentCommand& command) {
    shell_.focus().startGuard(command, false);
}

void ShellLauncherHost::skipRest() {
    shell_.focus().skipRest();
}

void ShellLauncherHost::restNow() {
    shell_.focus().restNow();
}

void ShellLauncherHost::extendFocus() {
    shell_.focus().extendFocus();
}

void ShellLauncherHost::answerBoundary(const FocusBoundaryOffer& offer) {
    shell_.focus().answerBoundary(offer);
}

void ShellLauncherHost::endGuard() {
    shell_.focus().endGuard();
}

void ShellLauncherHost::pause() {
    shell_.focus().pauseFocus();
}

void ShellLauncherHost::resume() {
    shell_.engine().resume();
}

}  // namespace lumivex::home
