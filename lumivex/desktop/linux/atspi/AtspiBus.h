#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"

struct DBusConnection;
struct DBusMessage;
struct DBusMessageIter;

namespace lumivex::atspi {

// An object on the accessibility bus: the connection that serves it and its path.
struct ObjectRef {
    std::string bus;
    std::string path;
    bool operator==(const ObjectRef&) const = default;
};

// Where the accessibility bus of this session is: AT_SPI_BUS_ADDRESS when set, else the session
// bus's org.a11y.Bus service. Empty with the reason in `why` when it cannot be learnt in time.
// Never starts a session bus of its own.
std::string accessibilityBusAddress(int timeoutMs, std::string* why);

// One private connection to the accessibility bus. Every call waits at most its own time-out:
// an application that does not answer costs that much and no more. Not safe for concurrent use;
// the owner serialises calls.
class AtspiBus {
  public:
    // Connects and says hello, each step bounded by `timeoutMs`; none with the reason in `why`.
    static std::unique_ptr<AtspiBus> connect(const std::string& address, int timeoutMs,
                                             std::string* why);
    ~AtspiBus();
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    // Reads and drops whatever arrived unasked; false once the bus has gone away.
    bool stillConnected();

    // The calls the reads need. None when the call failed, was refused or timed out.
    std::optional<std::uint32_t> processID(const std::string& busName, int timeoutMs);
    std::optional<std::vector<ObjectRef>> children(const ObjectRef& object, std::size_t limit,
                                                   int timeoutMs);
    std::optional<std::uint32_t> role(const ObjectRef& object, int timeoutMs);
    // The state bits, as the two words AT-SPI sends (bit n of the pair = state n).
    std::optional<std::uint64_t> states(const ObjectRef& object, int timeoutMs);
    std::optional<std::string> stringProperty(const ObjectRef& object, const char* interface,
                                              const char* property, int timeoutMs);
    std::optional<std::int32_t> intProperty(const ObjectRef& object, const char* interface,
                                            const char* property, int timeoutMs);
    // Text between two character offsets (end -1: to the end).
    std::optional<std::string> text(const ObjectRef& object, std::int32_t start, std::int32_t end,
                                    int timeoutMs);
    // The extents in screen coordinates.
    std::optional<Rect> extents(const ObjectRef& object, int timeoutMs);
    // The names of the actions the object offers, in order (the Action interface).
    std::optional<std::vector<std::string>> actionNames(const ObjectRef& object, int timeoutMs);
    // Runs the action at `index`; false when it failed or was refused.
    bool doAction(const ObjectRef& object, std::int32_t index, int timeoutMs);
    std::optional<std::string> documentAttribute(const ObjectRef& object, const std::string& name,
                                                 int timeoutMs);

    // Several calls sent before any reply is awaited, so that an application answers them in one
    // go rather than one round trip each. Every call waits at most `timeoutMs` from the moment
    // the batch is sent: a batch to an application that does not answer costs that time once.
    enum class Ask { role, children, states, text, characterCount, name, description };
    struct Request {
        ObjectRef object;
        Ask ask = Ask::role;
        std::int32_t end = -1;  // for text: the end offset (-1: to the end)
    };
    // The answer to one request; the field its ask fills, none when the call failed, was refused,
    // timed out or its reply was not of the expected form.
    struct Answer {
        std::optional<std::uint32_t> role;
        std::optional<std::vector<ObjectRef>> children;  // at most `childLimit` entries
        std::optional<std::uint64_t> states;
        std::optional<std::string> text;
        std::optional<std::int32_t> characterCount;
        std::optional<std::string> string;  // the name or the description
        bool timedOut = false;              // no reply arrived in time
        bool refused = false;               // an error reply: the object does not do this
    };
    // One answer per request, in the requests' order.
    std::vector<Answer> batch(const std::vector<Request>& requests, std::size_t childLimit,
                              int timeoutMs);

  private:
    explicit AtspiBus(DBusConnection* connection) : connection_(connection) {}
    using Arguments = std::function<void(DBusMessageIter&)>;
    // Sends a method call and waits for its reply; none on an error reply or time-out.
    std::shared_ptr<DBusMessage> call(const std::string& destination, const std::string& path,
                                      const char* interface, const char* method,
                                      const Arguments& arguments, int timeoutMs);
    // The reply to a property read ("Get" of the properties interface).
    std::shared_ptr<DBusMessage> getProperty(const ObjectRef& object, const char* interface,
                                             const char* property, int timeoutMs);

    DBusConnection* connection_;
};

}  // namespace lumivex::atspi
