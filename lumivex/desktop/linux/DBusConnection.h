#pragma once

#include <dbus/dbus.h>

#include <memory>
#include <string>

namespace lumivex::dbus {

// The bus daemon's own service, at which a connection says hello and adds match rules.
inline constexpr const char* kBusService = "org.freedesktop.DBus";
inline constexpr const char* kBusPath = "/org/freedesktop/DBus";

// A libdbus error, freed when it goes.
struct Error {
    DBusError error;
    Error() { dbus_error_init(&error); }
    ~Error() { dbus_error_free(&error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    // The error's message, or "no answer" when none is set.
    std::string text() const;
};

// A message owned: unreferenced when the last holder lets go. Null stays null.
std::shared_ptr<DBusMessage> own(DBusMessage* message);

// Opens a private connection to the bus at `address` and says hello, each step within
// `timeoutMs`; null with the reason in `why`. The connection never ends the process when the
// bus goes away; `closeConnection` closes and releases it.
DBusConnection* openBus(const std::string& address, int timeoutMs, std::string* why);
void closeConnection(DBusConnection* connection);

// Asks the bus to route the messages that match `rule` to this connection, waiting at most
// `timeoutMs` for its answer; false with the reason in `why`.
bool addMatch(DBusConnection* connection, const std::string& rule, int timeoutMs, std::string* why);

}  // namespace lumivex::dbus
