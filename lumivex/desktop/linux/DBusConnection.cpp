#include "lumivex/desktop/linux/DBusConnection.h"

namespace lumivex::dbus {

std::string Error::text() const {
    if (!dbus_error_is_set(&error)) return "no answer";
    return std::string(error.message ? error.message : error.name);
}

std::shared_ptr<DBusMessage> own(DBusMessage* message) {
    return std::shared_ptr<DBusMessage>(message, [](DBusMessage* m) {
        if (m) dbus_message_unref(m);
    });
}

void closeConnection(DBusConnection* connection) {
    if (!connection) return;
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

DBusConnection* openBus(const std::string& address, int timeoutMs, std::string* why) {
    Error error;
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error.error);
    if (!connection) {
        if (why) *why = error.text();
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // Hello by hand, so that the time-out holds for it as for every other call.
    auto hello = own(dbus_message_new_method_call(kBusService, kBusPath, kBusService, "Hello"));
    if (!hello) {
        closeConnection(connection);
        if (why) *why = "out of memory";
        return nullptr;
    }
    auto reply = own(dbus_connection_send_with_reply_and_block(connection, hello.get(), timeoutMs,
                                                               &error.error));
    const char* name = nullptr;
    if (!reply ||
        !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        if (why) *why = error.text();
        closeConnection(connection);
        return nullptr;
    }
    dbus_bus_set_unique_name(connection, name);
    return connection;
}

bool addMatch(DBusConnection* connection, const std::string& rule, int timeoutMs,
              std::string* why) {
    auto call = own(dbus_message_new_method_call(kBusService, kBusPath, kBusService, "AddMatch"));
    const char* text = rule.c_str();
    if (!call ||
        !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID)) {
        if (why) *why = "out of memory";
        return false;
    }
    Error error;
    auto reply = own(
        dbus_connection_send_with_reply_and_block(connection, call.get(), timeoutMs, &error.error));
    if (!reply) {
        if (why) *why = error.text();
        return false;
    }
    return true;
}

}  // namespace lumivex::dbus
