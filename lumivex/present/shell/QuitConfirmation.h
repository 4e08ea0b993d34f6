#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/model/AppState.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What is armed when a quit is asked for: the inputs of the confirmation's text.
struct ArmedState {
    AppState state = AppState::idle;
    // The running Focus comes back on by itself when the app starts again (FocusControl's
    // resume rules hold for it).
    bool focusResumes = false;
    InterventionPhase phase = {};
    std::vector<Date> pendingAmbientOff = {};
    bool ambientArmed = false;
    std::set<std::string, std::less<>> ambientCategories = {};
};

// The confirmation text: one sentence per armed thing, run together; none when nothing is armed.
std::optional<std::string> armedSummary(const ArmedState& armed, const Localizer& localizer,
                                        const Calendar& calendar);

// Why the application is asked to end.
enum class QuitReason {
    userQuit,         // the person chose Quit
    logout,           // the session ends
    restart,          // the system restarts
    shutdown,         // the system shuts down
    terminateSignal,  // SIGTERM (and the other guarded signals)
    updateRelaunch,   // an update relaunches the application
};

enum class QuitAnswer { quit, pause, cancel };

// The quit confirmation, without any window: whether a request to end goes ahead. Everything it
// needs of the rest of the app comes through hooks installed at preparation; before that, and
// whenever a hook is missing, it lets the quit through or skips that step.
class QuitGate {
  public:
    struct Hooks {
        std::function<std::optional<std::string>()> armedSummary;
        std::function<void()> pauseForQuitDialog;
        std::function<void(std::string_view answer)> recordQuitOutcome;
        std::function<void()> tearDownInterventionSurfaces;
    };
    // Shows the question with the summary and waits for the answer (modal).
    using Ask = std::function<QuitAnswer(const std::string& summary)>;

    void install(Hooks hooks) { hooks_ = std::move(hooks); }
    bool installed() const { return static_cast<bool>(hooks_.armedSummary); }
    // Set just before an update relaunches the application; never cleared.
    void markRelaunchingForUpdate() { relaunchingForUpdate_ = true; }

    // True when the application may end now.
    bool shouldTerminate(QuitReason reason, const Ask& ask) const;

  private:
    Hooks hooks_;
    bool relaunchingForUpdate_ = false;
};

}  // namespace lumivex
