#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "lumivex/platform/Workspace.h"

namespace lumivex::ui {

// Sleep, wake, lock, unlock and the end of the session, as the session's D-Bus services tell
// them, emitted as the workspace's signals on the main loop:
//   logind's PrepareForSleep(true / false)       → screensDidSleep / screensDidWake
//   logind's Lock / Unlock of this session       → screenLocked / screenUnlocked
//   logind's SessionRemoved of this session      → sessionWillEnd
//   the screensaver's ActiveChanged(true / false) → screenLocked / screenUnlocked
// Each change is emitted once however many services report it (a lock comes from logind and the
// screensaver both). This session is the one logind gives for this process. A bus that is not
// there is left out, with a line in `sources()` saying so.
class SessionSignals final : public QObject {
    Q_OBJECT
  public:
    // `system` is where logind is (the system bus), `session` where the screensaver is.
    SessionSignals(Workspace& workspace, QDBusConnection system, QDBusConnection session,
                   QObject* parent = nullptr);
    // On the buses of this session: the system bus from DBUS_SYSTEM_BUS_ADDRESS when set, else
    // the system's default; the session bus from DBUS_SESSION_BUS_ADDRESS.
    explicit SessionSignals(Workspace& workspace, QObject* parent = nullptr);

    // What is being listened to, or why not, one line each (for the diagnostics).
    std::vector<std::string> sources() const { return sources_; }
    // This session's object at logind, once learnt; empty until then or when there is none.
    QString sessionPath() const { return sessionPath_; }

  Q_SIGNALS:
    // The session's object was looked up (found or not).
    void sessionLookedUp();

  private Q_SLOTS:
    void prepareForSleep(bool start);
    void lockRequested();
    void unlockRequested();
    void sessionRemoved(const QDBusMessage& message);  // (id, object path)
    void screenSaverActiveChanged(bool active);

  private:
    void lookUpSession();
    void setAsleep(bool asleep);
    void setLocked(bool locked);

    Workspace& workspace_;
    QDBusConnection system_;
    QDBusConnection session_;
    QString sessionPath_;
    std::vector<std::string> sources_;
    bool asleep_ = false;
    bool locked_ = false;
    bool ended_ = false;
};

}  // namespace lumivex::ui
