#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex {

class ScriptingObject;

// The reply to one scripting read: a missing value (the event failed, timed out or the property
// has no value), a text, an object of the browser's dictionary, a list, or some other value.
struct ScriptingValue {
    enum class Kind { missing, text, object, list, other };
    Kind kind = Kind::missing;
    std::string text;
    std::shared_ptr<ScriptingObject> object;
    std::vector<ScriptingValue> list;

    static ScriptingValue missing() { return {}; }
    static ScriptingValue ofText(std::string t) {
        ScriptingValue v;
        v.kind = Kind::text;
        v.text = std::move(t);
        return v;
    }
    static ScriptingValue ofObject(std::shared_ptr<ScriptingObject> o) {
        ScriptingValue v;
        v.kind = o ? Kind::object : Kind::missing;
        v.object = std::move(o);
        return v;
    }
    static ScriptingValue ofList(std::vector<ScriptingValue> items) {
        ScriptingValue v;
        v.kind = Kind::list;
        v.list = std::move(items);
        return v;
    }
    static ScriptingValue ofOther() {
        ScriptingValue v;
        v.kind = Kind::other;
        return v;
    }
    const std::string* asText() const { return kind == Kind::text ? &text : nullptr; }
    ScriptingObject* asObject() const { return kind == Kind::object ? object.get() : nullptr; }
};

// One object of a scriptable application's dictionary: the application, a window, a tab. Reads
// and commands are events sent to the application; they block until it answers or the
// application's event timeout passes. Never call them on the main loop.
class ScriptingObject {
  public:
    virtual ~ScriptingObject() = default;
    // Whether the object's class has this property or command ("windows", "tabs", "activeTab",
    // "currentTab", "URL", "title", "name", "close", "closeSaving:savingIn:"). Answered locally,
    // without an event.
    virtual bool respondsTo(std::string_view selector) const = 0;
    // Reads a property.
    virtual ScriptingValue get(std::string_view property) = 0;
    // Sends a command; a failure is counted on the application (see failedEvents).
    virtual void send(std::string_view command) = 0;
};

// The scripting object of one running application, made for its process id.
class ScriptingApplication : public ScriptingObject {
  public:
    // How long each event may wait for the reply, in ticks of 1/60 s.
    virtual void setTimeoutTicks(std::int64_t ticks) = 0;
    // Events that failed since this object was made, and the error code of the first one.
    virtual int failedEvents() const = 0;
    virtual std::optional<int> firstFailureCode() const = 0;
};

// Scripting of the browsers through their application dictionaries.
class BrowserScripting {
  public:
    // Status codes of the automation permission check.
    static constexpr int kGranted = 0;
    static constexpr int kWouldRequireConsent = -1744;
    static constexpr int kNotPermitted = -1743;
    static constexpr int kProcessNotFound = -600;
    // The code of an event that timed out.
    static constexpr int kTimedOut = -1712;

    virtual ~BrowserScripting() = default;
    // The scripting object of the process; none when it cannot be made. Launches nothing.
    virtual std::shared_ptr<ScriptingApplication> application(std::int32_t pid) = 0;
    // Whether this process may send events to the application with the bundle identifier: one of
    // the status codes above or another error code. With `askUser` the system may show its consent
    // prompt, and the call blocks until the person answers.
    virtual int permissionToAutomate(std::string_view bundleIdentifier, bool askUser) = 0;
};

}  // namespace lumivex
