#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Workspace.h"

namespace lumivex {

// Sleep, wake, lock, unlock and the end of the session, as the session's D-Bus services tell
// them, emitted as the workspace's signals on the main loop:
//   logind's PrepareForSleep(true / false)       → screensDidSleep / screensDidWake
//   logind's Lock / Unlock of this session       → screenLocked / screenUnlocked
//   logind's SessionRemoved of this session      → sessionWillEnd
//   the screensaver's ActiveChanged(true / false) → screenLocked / screenUnlocked
// Each change is emitted once however many services report it (a lock comes from logind and the
// screensaver both). This session is the one logind gives for this process. A bus that is not
// there is left out, with a line in `sources()` saying so.
//
// The buses are spoken to over private libdbus connections on a thread of this object's own:
// connecting, the session's look-up and the waiting for signals never hold up the main loop,
// which is handed each signal through `MainLoop::post`.
class SessionSignals {
  public:
    // Where logind (`system`) and the screensaver (`session`) are; an empty address is a bus
    // that is not there, with `why` saying so.
    struct Buses {
        std::string system;
        std::string systemWhy;
        std::string session;
        std::string sessionWhy;
        // The buses of this session: the system bus from DBUS_SYSTEM_BUS_ADDRESS when set, else
        // the system's default; the session bus from DBUS_SESSION_BUS_ADDRESS.
        static Buses ofThisSession();
    };

    // `loop` and `workspace` must outlive this.
    SessionSignals(MainLoop& loop, Workspace& workspace, Buses buses = Buses::ofThisSession());
    // Stops listening; waits for a connection or look-up under way (each bounded by its
    // time-out).
    ~SessionSignals();
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    // What is being listened to, or why not, one line each (for the diagnostics); complete once
    // `sessionLookedUp` has been emitted.
    const std::vector<std::string>& sources() const { return sources_; }
    // This session's object at logind, once learnt; empty until then or when there is none.
    const std::string& sessionPath() const { return sessionPath_; }
    // The session's object was looked up (found or not), on the main loop.
    const Signal<>& sessionLookedUp() const { return sessionLookedUp_; }

  private:
    struct Listener;
    // On the main loop, from the listener.
    void lookedUp(std::vector<std::string> sources, std::string path);
    void setAsleep(bool asleep);
    void setLocked(bool locked);
    void sessionRemoved();

    Workspace& workspace_;
    std::vector<std::string> sources_;
    std::string sessionPath_;
    Signal<> sessionLookedUp_;
    bool asleep_ = false;
    bool locked_ = false;
    bool ended_ = false;
    // The listener's way back: posts hold it weakly, so none runs after this is gone.
    std::shared_ptr<SessionSignals*> self_;
    std::shared_ptr<Listener> listener_;
    std::thread thread_;
};

}  // namespace lumivex
