#pragma once

#include <functional>
#include <utility>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/present/launcher/LauncherHost.h"

namespace lumivex::screenshots {

// The engine as a picture has it: it keeps whatever draft the launcher writes and ignores every
// command, so the picture stands still. Views fill in what the engine shows.
class StillLauncherHost : public launcher::LauncherHost {
  public:
    launcher::BoundaryDraftMinutes draft;

    const launcher::BoundaryDraftMinutes& boundaryDraft() const override { return draft; }
    void setBoundaryDraft(launcher::BoundaryDraftMinutes value) override {
        draft = std::move(value);
        changed_.emit(Change::state);
    }
    std::optional<std::string> startBlockedReason() const override { return std::nullopt; }
    void onCommand(const CommitmentCommand&) override {}
    void skipRest() override {}
    void restNow() override {}
    void extendFocus() override {}
    void answerBoundary(const FocusBoundaryOffer&) override {}
    void endGuard() override {}
    void pause() override {}
    void resume() override {}
    const Signal<Change>& changed() const override { return changed_; }

  private:
    Signal<Change> changed_;
};

}  // namespace lumivex::screenshots
