#include "lumivex/desktop/linux/SessionSignals.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "lumivex/desktop/linux/DBusConnection.h"

namespace lumivex {

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
// Connecting, each match rule and the session's look-up wait at most this long.
constexpr int kTimeoutMs = 5000;

#ifdef DBUS_SYSTEM_BUS_DEFAULT_ADDRESS
constexpr const char* kSystemBusDefault = DBUS_SYSTEM_BUS_DEFAULT_ADDRESS;
#else
constexpr const char* kSystemBusDefault = "unix:path=/var/run/dbus/system_bus_socket";
#endif

std::string signalRule(const char* sender, const std::string& path, const char* interface,
                       const char* member) {
    std::string rule = "type='signal',sender='" + std::string(sender) + "',interface='" +
                       interface + "',member='" + member + "'";
    if (!path.empty()) rule += ",path='" + path + "'";
    return rule;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The one boolean argument of a signal; none when it has another form.
std::optional<bool> boolArgument(DBusMessage* message) {
    dbus_bool_t value = FALSE;
    if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &value, DBUS_TYPE_INVALID)) {
        return std::nullopt;
    }
    return value != FALSE;
}

}  // namespace

SessionSignals::Buses SessionSignals::Buses::ofThisSession() {
    Buses buses;
    buses.system = environment("DBUS_SYSTEM_BUS_ADDRESS");
    if (buses.system.empty()) buses.system = kSystemBusDefault;
    buses.session = environment("DBUS_SESSION_BUS_ADDRESS");
    if (buses.session.empty()) buses.sessionWhy = "DBUS_SESSION_BUS_ADDRESS is not set";
    return buses;
}

// The listening thread's side: the two connections, used on that thread only.
struct SessionSignals::Listener {
    MainLoop& loop;
    std::weak_ptr<SessionSignals*> owner;
    Buses buses;
    int wake = -1;  // written once to stop the thread
    std::atomic<bool> stopping{false};
    DBusConnection* system = nullptr;
    DBusConnection* session = nullptr;
    std::string sessionPath;

    Listener(MainLoop& l, std::weak_ptr<SessionSignals*> o, Buses b)
        : loop(l),
          owner(std::move(o)),
          buses(std::move(b)),
          wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Listener() {
        dbus::closeConnection(system);
        dbus::closeConnection(session);
        if (wake >= 0) ::close(wake);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void post(std::function<void(SessionSignals&)> task) {
        loop.post([weak = owner, task = std::move(task)] {
            if (const auto self = weak.lock()) task(**self);
        });
    }

    void run();
    std::vector<std::string> connect();
    std::optional<std::string> lookUpSession(std::string* why);
    // Hands every message that has arrived on `connection` over; closes it once the bus is gone.
    void drain(DBusConnection*& connection, bool fromSystem);
    void handle(DBusMessage* message, bool fromSystem);
};

std::vector<std::string> SessionSignals::Listener::connect() {
    std::vector<std::string> sources;
    std::string why = buses.systemWhy;
    if (!buses.system.empty()) system = dbus::openBus(buses.system, kTimeoutMs, &why);
    if (system) {
        const bool sleep = dbus::addMatch(
            system, signalRule(kLogin, kLoginPath, kManager, "PrepareForSleep"), kTimeoutMs, &why);
        const bool removed = dbus::addMatch(
            system, signalRule(kLogin, kLoginPath, kManager, "SessionRemoved"), kTimeoutMs, &why);
        sources.push_back(sleep && removed ? "logind: sleep and session end"
                                           : "logind: could not listen for sleep");
    } else {
        sources.push_back("logind: no system bus (" + why + ")");
    }
    if (stopping) return sources;
    why = buses.sessionWhy;
    if (!buses.session.empty()) session = dbus::openBus(buses.session, kTimeoutMs, &why);
    if (session) {
        // Any path: desktops publish the interface at "/org/freedesktop/ScreenSaver" or
        // "/ScreenSaver".
        const bool saver = dbus::addMatch(
            session, signalRule(kScreenSaver, "", kScreenSaver, "ActiveChanged"), kTimeoutMs, &why);
        sources.push_back(saver ? "screensaver: lock" : "screensaver: could not listen");
    } else {
        sources.push_back("screensaver: no session bus");
    }
    if (!system || stopping) return sources;
    if (const auto path = lookUpSession(&why)) {
        sessionPath = *path;
        const bool lock =
            dbus::addMatch(system, signalRule(kLogin, *path, kSession, "Lock"), kTimeoutMs, &why);
        const bool unlock =
            dbus::addMatch(system, signalRule(kLogin, *path, kSession, "Unlock"), kTimeoutMs, &why);
        sources.push_back(lock && unlock ? "logind: lock of " + *path
                                         : "logind: could not listen for lock");
    } else {
        sources.push_back("logind: no session for this process (" + why + ")");
    }
    return sources;
}

std::optional<std::string> SessionSignals::Listener::lookUpSession(std::string* why) {
    auto call =
        dbus::own(dbus_message_new_method_call(kLogin, kLoginPath, kManager, "GetSessionByPID"));
    const dbus_uint32_t pid = static_cast<dbus_uint32_t>(::getpid());
    if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID)) {
        *why = "out of memory";
        return std::nullopt;
    }
    dbus::Error error;
    auto reply = dbus::own(
        dbus_connection_send_with_reply_and_block(system, call.get(), kTimeoutMs, &error.error));
    const char* path = nullptr;
    if (!reply || !dbus_message_get_args(reply.get(), &error.error, DBUS_TYPE_OBJECT_PATH, &path,
                                         DBUS_TYPE_INVALID)) {
        *why = error.text();
        return std::nullopt;
    }
    return std::string(path);
}

void SessionSignals::Listener::run() {
    auto sources = connect();
    post([sources = std::move(sources), path = sessionPath](SessionSignals& self) mutable {
        self.lookedUp(std::move(sources), std::move(path));
    });
    while (!stopping) {
        // What arrived during the calls above, or since the last look, is already read.
        drain(system, true);
        drain(session, false);
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = pollfd{wake, POLLIN, 0};
        int fd = -1;
        if (system && dbus_connection_get_unix_fd(system, &fd)) fds[count++] = {fd, POLLIN, 0};
        if (session && dbus_connection_get_unix_fd(session, &fd)) fds[count++] = {fd, POLLIN, 0};
        if (::poll(fds, count, -1) < 0 && errno != EINTR) break;
    }
}

void SessionSignals::Listener::drain(DBusConnection*& connection, bool fromSystem) {
    if (!connection) return;
    dbus_connection_read_write(connection, 0);
    while (DBusMessage* message = dbus_connection_pop_message(connection)) {
        handle(message, fromSystem);
        dbus_message_unref(message);
    }
    if (!dbus_connection_get_is_connected(connection)) {
        dbus::closeConnection(connection);
        connection = nullptr;
    }
}

void SessionSignals::Listener::handle(DBusMessage* message, bool fromSystem) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL) return;
    if (fromSystem && dbus_message_is_signal(message, kManager, "PrepareForSleep")) {
        if (const auto start = boolArgument(message)) {
            post([start = *start](SessionSignals& self) { self.setAsleep(start); });
        }
    } else if (fromSystem && dbus_message_is_signal(message, kManager, "SessionRemoved")) {
        const char* id = nullptr;
        const char* path = nullptr;
        if (sessionPath.empty() ||
            !dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &id, DBUS_TYPE_OBJECT_PATH,
                                   &path, DBUS_TYPE_INVALID) ||
            sessionPath != path) {
            return;
        }
        post([](SessionSignals& self) { self.sessionRemoved(); });
    } else if (fromSystem && (dbus_message_is_signal(message, kSession, "Lock") ||
                              dbus_message_is_signal(message, kSession, "Unlock"))) {
        const char* path = dbus_message_get_path(message);
        if (sessionPath.empty() || !path || sessionPath != path) return;
        const bool locked = dbus_message_is_signal(message, kSession, "Lock");
        post([locked](SessionSignals& self) { self.setLocked(locked); });
    } else if (!fromSystem && dbus_message_is_signal(message, kScreenSaver, "ActiveChanged")) {
        if (const auto active = boolArgument(message)) {
            post([active = *active](SessionSignals& self) { self.setLocked(active); });
        }
    }
}

SessionSignals::SessionSignals(MainLoop& loop, Workspace& workspace, Buses buses)
    : workspace_(workspace),
      self_(std::make_shared<SessionSignals*>(this)),
      listener_(std::make_shared<Listener>(loop, self_, std::move(buses))) {
    thread_ = std::thread([listener = listener_] { listener->run(); });
}

SessionSignals::~SessionSignals() {
    self_.reset();
    listener_->stopping = true;
    const std::uint64_t one = 1;
    if (listener_->wake >= 0) {
        [[maybe_unused]] const auto written = ::write(listener_->wake, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
}

void SessionSignals::lookedUp(std::vector<std::string> sources, std::string path) {
    sources_ = std::move(sources);
    sessionPath_ = std::move(path);
    sessionLookedUp_.emit();
}

void SessionSignals::sessionRemoved() {
    if (ended_) return;
    ended_ = true;
    workspace_.sessionWillEnd.emit();
}

void SessionSignals::setAsleep(bool asleep) {
    if (asleep == asleep_) return;
    asleep_ = asleep;
    if (asleep) {
        workspace_.screensDidSleep.emit();
    } else {
        workspace_.screensDidWake.emit();
    }
}

void SessionSignals::setLocked(bool locked) {
    if (locked == locked_) return;
    locked_ = locked;
    if (locked) {
        workspace_.screenLocked.emit();
    } else {
        workspace_.screenUnlocked.emit();
    }
}

}  // namespace lumivex
