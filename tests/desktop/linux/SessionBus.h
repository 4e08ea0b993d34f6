#pragma once

#include <dbus/dbus.h>

#include <string>

namespace lumivex::testing {

// The session's D-Bus services as a test plays them on a private bus: logind (answering which
// session this process is in) and the screensaver, owned by one connection that sends their
// signals. Not thread-safe; `serve()` answers the calls that have arrived.
class SessionServices {
  public:
    static constexpr const char* kOurSession = "/org/freedesktop/login1/session/_31";
    static constexpr const char* kOtherSession = "/org/freedesktop/login1/session/_32";

    explicit SessionServices(const std::string& address);
    ~SessionServices();
    SessionServices(const SessionServices&) = delete;
    SessionServices& operator=(const SessionServices&) = delete;

    // Whether the connection is up and owns both services.
    bool ready() const { return ready_; }
    // Why not, when it is not.
    const std::string& why() const { return why_; }
    // Answers logind's GetSessionByPID with `kOurSession`.
    void serve();

    void sleep(bool start);
    void lock(const std::string& session, bool locked);
    void screenSaver(bool active);
    void removed(const std::string& session);

  private:
    void send(DBusMessage* signal);

    DBusConnection* connection_ = nullptr;
    bool ready_ = false;
    std::string why_;
};

}  // namespace lumivex::testing
