#include "support/atspi/FakeApplication.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace lumivex::testing {

namespace {

void appendString(DBusMessageIter& iter, const std::string& value) {
    const char* s = value.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &s);
}

void appendVariantString(DBusMessageIter& iter, const std::string& value) {
    DBusMessageIter variant;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "s", &variant);
    appendString(variant, value);
    dbus_message_iter_close_container(&iter, &variant);
}

}  // namespace

FakeApplication::FakeApplication(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (connection && dbus_bus_register(connection, &error)) {
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        connection_ = connection;
        busName_ = dbus_bus_get_unique_name(connection);
        server_ = std::thread([this] { serve(); });
    } else if (connection) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
    dbus_error_free(&error);
}

FakeApplication::~FakeApplication() {
    stopping_ = true;
    if (server_.joinable()) server_.join();
    if (connection_) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
}

void FakeApplication::add(const std::string& path, Object object) {
    std::lock_guard lock(mutex_);
    objects_[path] = std::move(object);
}

int FakeApplication::calls(const std::string& path, const std::string& member) const {
    std::lock_guard lock(mutex_);
    const auto it = calls_.find({path, member});
    return it == calls_.end() ? 0 : it->second;
}

bool FakeApplication::registerWithRegistry() {
    DBusMessage* message =
        dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                     "org.a11y.atspi.Socket", "Embed");
    DBusMessageIter iter, ref;
    dbus_message_iter_init_append(message, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &ref);
    appendString(ref, busName_);
    const char* path = "/org/a11y/atspi/accessible/root";
    dbus_message_iter_append_basic(&ref, DBUS_TYPE_OBJECT_PATH, &path);
    dbus_message_iter_close_container(&iter, &ref);
    // The reply is taken by the serving thread, which also answers the registry's own calls.
    dbus_uint32_t serial = 0;
    const bool sent = dbus_connection_send(connection_, message, &serial);
    dbus_message_unref(message);
    if (!sent) return false;
    dbus_connection_flush(connection_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (replied_.contains(serial)) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void FakeApplication::serve() {
    while (!stopping_) {
        if (!dbus_connection_read_write(connection_, 20)) return;
        while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
            const int type = dbus_message_get_type(message);
            if (type == DBUS_MESSAGE_TYPE_METHOD_CALL) answer(message);
            if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
                std::lock_guard lock(mutex_);
                replied_.insert(dbus_message_get_reply_serial(message));
            }
            dbus_message_unref(message);
        }
    }
}

void FakeApplication::answer(DBusMessage* message) {
    const std::string path = dbus_message_get_path(message) ? dbus_message_get_path(message) : "";
    const std::string member =
        dbus_message_get_member(message) ? dbus_message_get_member(message) : "";
    std::lock_guard lock(mutex_);
    ++calls_[{path, member}];
    const auto found = objects_.find(path);
    const auto refuse = [&] {
        DBusMessage* error =
            dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not served");
        dbus_connection_send(connection_, error, nullptr);
        dbus_message_unref(error);
    };
    if (stopped_) return;
    if (found == objects_.end()) return refuse();
    const Object& object = found->second;
    stopped_ = object.stops;
    if (object.silent || stopped_) return;

    DBusMessage* reply = dbus_message_new_method_return(message);
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    bool answered = true;
    if (object.malformed) {
        // The right call, answered with a reply of another form.
        dbus_int32_t unexpected = 7;
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &unexpected);
    } else if (member == "GetRole") {
        dbus_uint32_t role = object.role;
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &role);
    } else if (member == "GetChildren") {
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(so)", &array);
        for (const auto& child : object.children) {
            DBusMessageIter ref;
            dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &ref);
            appendString(ref, busName_);
            const char* p = child.c_str();
            dbus_message_iter_append_basic(&ref, DBUS_TYPE_OBJECT_PATH, &p);
            dbus_message_iter_close_container(&array, &ref);
        }
        dbus_message_iter_close_container(&iter, &array);
    } else if (member == "GetState" && object.malformedStates) {
        const char* text = "busy";
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &text);
    } else if (member == "GetState") {
        std::vector<std::uint32_t> words = object.stateWords.value_or(
            std::vector<std::uint32_t>{static_cast<std::uint32_t>(object.states),
                                       static_cast<std::uint32_t>(object.states >> 32)});
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "u", &array);
        for (const std::uint32_t value : words) {
            dbus_uint32_t word = value;
            dbus_message_iter_append_basic(&array, DBUS_TYPE_UINT32, &word);
        }
        dbus_message_iter_close_container(&iter, &array);
    } else if (member == "GetText" && object.text) {
        dbus_int32_t start = 0, end = -1;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end,
                              DBUS_TYPE_INVALID);
        const std::size_t from = std::min<std::size_t>(std::max(start, 0), object.text->size());
        const std::size_t to =
            end < 0 ? object.text->size() : std::min<std::size_t>(end, object.text->size());
        appendString(iter, object.text->substr(from, to > from ? to - from : 0));
    } else if (member == "GetAttributeValue" && object.address) {
        const char* key = nullptr;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
        appendString(iter, key && std::string(key) == "DocURL" ? *object.address : "");
    } else if (member == "Get") {
        const char* interface = nullptr;
        const char* property = nullptr;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING,
                              &property, DBUS_TYPE_INVALID);
        const std::string name = property ? property : "";
        if (name == "Name") {
            appendVariantString(iter, object.name);
        } else if (name == "Description") {
            appendVariantString(iter, object.description);
        } else if (name == "CharacterCount" && object.text) {
            DBusMessageIter variant;
            dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "i", &variant);
            dbus_int32_t count = static_cast<dbus_int32_t>(object.text->size());
            dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &count);
            dbus_message_iter_close_container(&iter, &variant);
        } else {
            answered = false;
        }
    } else {
        answered = false;
    }
    if (answered) {
        dbus_connection_send(connection_, reply, nullptr);
    } else {
        refuse();
    }
    dbus_message_unref(reply);
}

}  // namespace lumivex::testing
