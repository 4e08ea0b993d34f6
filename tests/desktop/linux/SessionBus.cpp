#include "SessionBus.h"

#include "lumivex/desktop/linux/DBusConnection.h"

namespace lumivex::testing {

SessionServices::SessionServices(const std::string& address) {
    connection_ = dbus::openBus(address, 5000, &why_);
    if (!connection_) return;
    const auto own = [&](const char* name) {
        dbus::Error error;
        if (dbus_bus_request_name(connection_, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error.error) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            return true;
        }
        why_ = std::string(name) + " not owned: " + error.text();
        return false;
    };
    ready_ = own("org.freedesktop.login1") && own("org.freedesktop.ScreenSaver");
}

SessionServices::~SessionServices() {
    dbus::closeConnection(connection_);
}

void SessionServices::serve() {
    if (!connection_) return;
    dbus_connection_read_write(connection_, 0);
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
        if (dbus_message_is_method_call(message, "org.freedesktop.login1.Manager",
                                        "GetSessionByPID")) {
            auto reply = dbus::own(dbus_message_new_method_return(message));
            const char* path = kOurSession;
            dbus_message_append_args(reply.get(), DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
            dbus_connection_send(connection_, reply.get(), nullptr);
        }
        dbus_message_unref(message);
    }
    dbus_connection_flush(connection_);
}

void SessionServices::send(DBusMessage* signal) {
    auto owned = dbus::own(signal);
    dbus_connection_send(connection_, owned.get(), nullptr);
    dbus_connection_flush(connection_);
}

void SessionServices::sleep(bool start) {
    DBusMessage* signal = dbus_message_new_signal(
        "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    dbus_bool_t value = start ? TRUE : FALSE;
    dbus_message_append_args(signal, DBUS_TYPE_BOOLEAN, &value, DBUS_TYPE_INVALID);
    send(signal);
}

void SessionServices::lock(const std::string& session, bool locked) {
    send(dbus_message_new_signal(session.c_str(), "org.freedesktop.login1.Session",
                                 locked ? "Lock" : "Unlock"));
}

void SessionServices::screenSaver(bool active) {
    DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/ScreenSaver",
                                                  "org.freedesktop.ScreenSaver", "ActiveChanged");
    dbus_bool_t value = active ? TRUE : FALSE;
    dbus_message_append_args(signal, DBUS_TYPE_BOOLEAN, &value, DBUS_TYPE_INVALID);
    send(signal);
}

void SessionServices::removed(const std::string& session) {
    DBusMessage* signal = dbus_message_new_signal(
        "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "SessionRemoved");
    const char* id = "1";
    const char* path = session.c_str();
    dbus_message_append_args(signal, DBUS_TYPE_STRING, &id, DBUS_TYPE_OBJECT_PATH, &path,
                             DBUS_TYPE_INVALID);
    send(signal);
}

}  // namespace lumivex::testing
