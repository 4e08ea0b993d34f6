#include "lumivex/desktop/linux/atspi/AtspiBus.h"

#include "lumivex/desktop/linux/DBusConnection.h"
#include "lumivex/desktop/linux/SessionBusAddress.h"

#include <dbus/dbus.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace lumivex::atspi {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

using dbus::closeConnection;
using dbus::Error;
using dbus::kBusPath;
using dbus::kBusService;
using dbus::openBus;
using dbus::own;

std::optional<std::string> readString(DBusMessageIter& iter) {
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING) return std::nullopt;
    const char* value = nullptr;
    dbus_message_iter_get_basic(&iter, &value);
    return std::string(value ? value : "");
}

// A (so) reference; none when it is malformed or names no valid bus.
std::optional<ObjectRef> readReference(DBusMessageIter& iter) {
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT) return std::nullopt;
    DBusMessageIter fields;
    dbus_message_iter_recurse(&iter, &fields);
    if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING) return std::nullopt;
    const char* bus = nullptr;
    dbus_message_iter_get_basic(&fields, &bus);
    if (!dbus_message_iter_next(&fields) ||
        dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_OBJECT_PATH) {
        return std::nullopt;
    }
    const char* path = nullptr;
    dbus_message_iter_get_basic(&fields, &path);
    if (!bus || !path || !*bus) return std::nullopt;
    // An element that stands for nothing is sent as the null path.
    if (std::string_view(path) == "/org/a11y/atspi/null") return std::nullopt;
    if (!dbus_validate_bus_name(bus, nullptr) || !dbus_validate_path(path, nullptr)) {
        return std::nullopt;
    }
    return ObjectRef{bus, path};
}

void appendString(DBusMessageIter& iter, const std::string& value) {
    const char* s = value.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &s);
}

// The variant of a Properties.Get reply, entered; false when the reply is not one.
bool enterVariant(DBusMessage* reply, DBusMessageIter& iter, DBusMessageIter& value) {
    if (!dbus_message_iter_init(reply, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT) {
        return false;
    }
    dbus_message_iter_recurse(&iter, &value);
    return true;
}

// The replies' readers: none when a reply is not of the expected form.

std::optional<std::uint32_t> parseRole(DBusMessage* reply) {
    DBusMessageIter iter;
    if (!dbus_message_iter_init(reply, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UINT32) {
        return std::nullopt;
    }
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(&iter, &value);
    return value;
}

std::optional<std::vector<ObjectRef>> parseChildren(DBusMessage* reply, std::size_t limit) {
    DBusMessageIter iter;
    if (!dbus_message_iter_init(reply, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
        return std::nullopt;
    }
    DBusMessageIter items;
    dbus_message_iter_recurse(&iter, &items);
    std::vector<ObjectRef> list;
    while (list.size() < limit && dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_INVALID) {
        if (auto ref = readReference(items)) list.push_back(std::move(*ref));
        dbus_message_iter_next(&items);
    }
    return list;
}

std::optional<std::uint64_t> parseStates(DBusMessage* reply) {
    DBusMessageIter iter;
    if (!dbus_message_iter_init(reply, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY ||
        dbus_message_iter_get_element_type(&iter) != DBUS_TYPE_UINT32) {
        return std::nullopt;
    }
    DBusMessageIter words;
    dbus_message_iter_recurse(&iter, &words);
    std::uint64_t bits = 0;
    for (int shift = 0; shift < 64 && dbus_message_iter_get_arg_type(&words) == DBUS_TYPE_UINT32;
         shift += 32) {
        dbus_uint32_t word = 0;
        dbus_message_iter_get_basic(&words, &word);
        bits |= static_cast<std::uint64_t>(word) << shift;
        dbus_message_iter_next(&words);
    }
    return bits;
}

std::optional<std::string> parseText(DBusMessage* reply) {
    DBusMessageIter iter;
    if (!dbus_message_iter_init(reply, &iter)) return std::nullopt;
    return readString(iter);
}

std::optional<std::int32_t> parseIntVariant(DBusMessage* reply) {
    DBusMessageIter iter, value;
    if (!enterVariant(reply, iter, value) ||
        dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_INT32) {
        return std::nullopt;
    }
    dbus_int32_t number = 0;
    dbus_message_iter_get_basic(&value, &number);
    return number;
}

std::optional<std::string> parseStringVariant(DBusMessage* reply) {
    DBusMessageIter iter, value;
    if (!enterVariant(reply, iter, value)) return std::nullopt;
    return readString(value);
}

// A method call on `destination` at `path`; null when a name is invalid or memory ran out.
std::shared_ptr<DBusMessage> newCall(const std::string& destination, const std::string& path,
                                     const char* interface, const char* method) {
    if (!dbus_validate_bus_name(destination.c_str(), nullptr) ||
        !dbus_validate_path(path.c_str(), nullptr)) {
        return nullptr;
    }
    return own(dbus_message_new_method_call(destination.c_str(), path.c_str(), interface, method));
}

}  // namespace

std::string accessibilityBusAddress(int timeoutMs, std::string* why) {
    if (const char* direct = std::getenv("AT_SPI_BUS_ADDRESS"); direct && *direct) return direct;

    const std::string session = dbus::sessionBusAddress();
    if (session.empty()) {
        if (why) *why = "no session bus";
        return {};
    }
    std::string reason;
    DBusConnection* connection = openBus(session, timeoutMs, &reason);
    if (!connection) {
        if (why) *why = "session bus unreachable: " + reason;
        return {};
    }
    std::string address;
    auto message = own(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                    "GetAddress"));
    Error error;
    auto reply = message ? own(dbus_connection_send_with_reply_and_block(connection, message.get(),
                                                                         timeoutMs, &error.error))
                         : nullptr;
    const char* value = nullptr;
    if (reply &&
        dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID) &&
        value && *value) {
        address = value;
    } else if (why) {
        *why = "accessibility bus not running: " + error.text();
    }
    closeConnection(connection);
    return address;
}

std::unique_ptr<AtspiBus> AtspiBus::connect(const std::string& address, int timeoutMs,
                                            std::string* why) {
    DBusConnection* connection = openBus(address, timeoutMs, why);
    if (!connection) return nullptr;
    return std::unique_ptr<AtspiBus>(new AtspiBus(connection));
}

AtspiBus::~AtspiBus() {
    closeConnection(connection_);
}

bool AtspiBus::stillConnected() {
    dbus_connection_read_write(connection_, 0);
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
        dbus_message_unref(message);
    }
    return dbus_connection_get_is_connected(connection_);
}

std::shared_ptr<DBusMessage> AtspiBus::call(const std::string& destination, const std::string& path,
                                            const char* interface, const char* method,
                                            const Arguments& arguments, int timeoutMs) {
    auto message = newCall(destination, path, interface, method);
    if (!message) return nullptr;
    if (arguments) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(message.get(), &iter);
        arguments(iter);
    }
    Error error;
    return own(dbus_connection_send_with_reply_and_block(
        connection_, message.get(), timeoutMs > 0 ? timeoutMs : 1, &error.error));
}

std::optional<std::uint32_t> AtspiBus::processID(const std::string& busName, int timeoutMs) {
    auto reply = call(
        kBusService, kBusPath, kBusService, "GetConnectionUnixProcessID",
        [&](DBusMessageIter& iter) { appendString(iter, busName); }, timeoutMs);
    dbus_uint32_t pid = 0;
    if (!reply ||
        !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID)) {
        return std::nullopt;
    }
    return pid;
}

std::optional<std::vector<ObjectRef>> AtspiBus::children(const ObjectRef& object, std::size_t limit,
                                                         int timeoutMs) {
    auto reply = call(object.bus, object.path, kAccessible, "GetChildren", {}, timeoutMs);
    return reply ? parseChildren(reply.get(), limit) : std::nullopt;
}

std::optional<std::uint32_t> AtspiBus::role(const ObjectRef& object, int timeoutMs) {
    auto reply = call(object.bus, object.path, kAccessible, "GetRole", {}, timeoutMs);
    return reply ? parseRole(reply.get()) : std::nullopt;
}

std::optional<std::uint64_t> AtspiBus::states(const ObjectRef& object, int timeoutMs) {
    auto reply = call(object.bus, object.path, kAccessible, "GetState", {}, timeoutMs);
    return reply ? parseStates(reply.get()) : std::nullopt;
}

std::shared_ptr<DBusMessage> AtspiBus::getProperty(const ObjectRef& object, const char* interface,
                                                   const char* property, int timeoutMs) {
    return call(
        object.bus, object.path, kProperties, "Get",
        [&](DBusMessageIter& iter) {
            appendString(iter, interface);
            appendString(iter, property);
        },
        timeoutMs);
}

std::optional<std::string> AtspiBus::stringProperty(const ObjectRef& object, const char* interface,
                                                    const char* property, int timeoutMs) {
    auto reply = getProperty(object, interface, property, timeoutMs);
    return reply ? parseStringVariant(reply.get()) : std::nullopt;
}

std::optional<std::int32_t> AtspiBus::intProperty(const ObjectRef& object, const char* interface,
                                                  const char* property, int timeoutMs) {
    auto reply = getProperty(object, interface, property, timeoutMs);
    return reply ? parseIntVariant(reply.get()) : std::nullopt;
}

std::optional<std::string> AtspiBus::text(const ObjectRef& object, std::int32_t start,
                                          std::int32_t end, int timeoutMs) {
    auto reply = call(
        object.bus, object.path, "org.a11y.atspi.Text", "GetText",
        [&](DBusMessageIter& iter) {
            dbus_int32_t from = start, to = end;
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &from);
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &to);
        },
        timeoutMs);
    return reply ? parseText(reply.get()) : std::nullopt;
}

std::optional<std::vector<std::string>> AtspiBus::actionNames(const ObjectRef& object,
                                                              int timeoutMs) {
    auto reply =
        call(object.bus, object.path, "org.a11y.atspi.Action", "GetActions", {}, timeoutMs);
    if (!reply) return std::nullopt;
    // a(sss): name, description, key binding.
    DBusMessageIter iter;
    if (!dbus_message_iter_init(reply.get(), &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
        return std::nullopt;
    }
    DBusMessageIter items;
    dbus_message_iter_recurse(&iter, &items);
    std::vector<std::string> names;
    while (names.size() < 64 && dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRUCT) {
        DBusMessageIter fields;
        dbus_message_iter_recurse(&items, &fields);
        auto name = readString(fields);
        if (!name) return std::nullopt;
        names.push_back(std::move(*name));
        dbus_message_iter_next(&items);
    }
    return names;
}

bool AtspiBus::doAction(const ObjectRef& object, std::int32_t index, int timeoutMs) {
    auto reply = call(
        object.bus, object.path, "org.a11y.atspi.Action", "DoAction",
        [&](DBusMessageIter& iter) {
            dbus_int32_t which = index;
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &which);
        },
        timeoutMs);
    if (!reply) return false;
    DBusMessageIter iter;
    if (!dbus_message_iter_init(reply.get(), &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_BOOLEAN) {
        return false;
    }
    dbus_bool_t done = FALSE;
    dbus_message_iter_get_basic(&iter, &done);
    return done;
}

std::optional<Rect> AtspiBus::extents(const ObjectRef& object, int timeoutMs) {
    auto reply = call(
        object.bus, object.path, "org.a11y.atspi.Component", "GetExtents",
        [](DBusMessageIter& iter) {
            dbus_uint32_t screen = 0;
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &screen);
        },
        timeoutMs);
    DBusMessageIter iter;
    if (!reply || !dbus_message_iter_init(reply.get(), &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT) {
        return std::nullopt;
    }
    DBusMessageIter fields;
    dbus_message_iter_recurse(&iter, &fields);
    dbus_int32_t values[4] = {};
    for (auto& v : values) {
        if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_INT32) return std::nullopt;
        dbus_message_iter_get_basic(&fields, &v);
        dbus_message_iter_next(&fields);
    }
    if (values[2] < 0 || values[3] < 0) return std::nullopt;
    return Rect{{static_cast<double>(values[0]), static_cast<double>(values[1])},
                {static_cast<double>(values[2]), static_cast<double>(values[3])}};
}

std::optional<std::string> AtspiBus::documentAttribute(const ObjectRef& object,
                                                       const std::string& name, int timeoutMs) {
    auto reply = call(
        object.bus, object.path, "org.a11y.atspi.Document", "GetAttributeValue",
        [&](DBusMessageIter& iter) { appendString(iter, name); }, timeoutMs);
    DBusMessageIter iter;
    if (!reply || !dbus_message_iter_init(reply.get(), &iter)) return std::nullopt;
    auto value = readString(iter);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::vector<AtspiBus::Answer> AtspiBus::batch(const std::vector<Request>& requests,
                                              std::size_t childLimit, int timeoutMs) {
    std::vector<Answer> answers(requests.size());
    std::map<dbus_uint32_t, std::size_t> waiting;  // by the call's serial
    const int wait = timeoutMs > 0 ? timeoutMs : 1;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        std::shared_ptr<DBusMessage> message;
        switch (request.ask) {
            case Ask::role:
                message = newCall(request.object.bus, request.object.path, kAccessible, "GetRole");
                break;
            case Ask::children:
                message =
                    newCall(request.object.bus, request.object.path, kAccessible, "GetChildren");
                break;
            case Ask::states:
                message = newCall(request.object.bus, request.object.path, kAccessible, "GetState");
                break;
            case Ask::text:
                message = newCall(request.object.bus, request.object.path, "org.a11y.atspi.Text",
                                  "GetText");
                if (message) {
                    DBusMessageIter iter;
                    dbus_message_iter_init_append(message.get(), &iter);
                    dbus_int32_t from = 0, to = request.end;
                    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &from);
                    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &to);
                }
                break;
            case Ask::characterCount:
            case Ask::name:
            case Ask::description:
                message = newCall(request.object.bus, request.object.path, kProperties, "Get");
                if (message) {
                    DBusMessageIter iter;
                    dbus_message_iter_init_append(message.get(), &iter);
                    const bool count = request.ask == Ask::characterCount;
                    appendString(iter, count ? "org.a11y.atspi.Text" : kAccessible);
                    appendString(iter, count                      ? "CharacterCount"
                                       : request.ask == Ask::name ? "Name"
                                                                  : "Description");
                }
                break;
        }
        dbus_uint32_t serial = 0;
        if (message && dbus_connection_send(connection_, message.get(), &serial)) {
            waiting[serial] = i;
        }
    }
    dbus_connection_flush(connection_);

    // One deadline for the whole batch, the replies taken as they come whatever their order;
    // anything else that arrives is dropped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    std::vector<std::shared_ptr<DBusMessage>> replies(requests.size());
    while (!waiting.empty()) {
        while (!waiting.empty()) {
            auto message = own(dbus_connection_pop_message(connection_));
            if (!message) break;
            const int type = dbus_message_get_type(message.get());
            if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN && type != DBUS_MESSAGE_TYPE_ERROR)
                continue;
            const auto it = waiting.find(dbus_message_get_reply_serial(message.get()));
            if (it == waiting.end()) continue;
            replies[it->second] = std::move(message);
            waiting.erase(it);
        }
        if (waiting.empty()) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (!dbus_connection_read_write(connection_, static_cast<int>(left.count()) + 1)) break;
    }
    for (const auto& [serial, i] : waiting) answers[i].timedOut = true;

    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto& reply = replies[i];
        if (!reply) continue;
        if (dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
            // An error from the bus itself may also say that nothing answered in time.
            const bool silent = dbus_message_is_error(reply.get(), DBUS_ERROR_NO_REPLY);
            answers[i].timedOut = silent;
            answers[i].refused = !silent;
            continue;
        }
        Answer& answer = answers[i];
        switch (requests[i].ask) {
            case Ask::role:
                answer.role = parseRole(reply.get());
                break;
            case Ask::children:
                answer.children = parseChildren(reply.get(), childLimit);
                break;
            case Ask::states:
                answer.states = parseStates(reply.get());
                break;
            case Ask::text:
                answer.text = parseText(reply.get());
                break;
            case Ask::characterCount:
                answer.characterCount = parseIntVariant(reply.get());
                break;
            case Ask::name:
            case Ask::description:
                answer.string = parseStringVariant(reply.get());
                break;
        }
    }
    return answers;
}

}  // namespace lumivex::atspi
