#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace lumivex::testing {

// An application on a bus that serves accessible objects from a table, answering on a thread of
// its own: roles, child lists, states, texts, names and descriptions, and replies of the wrong
// form or none at all where a test asks for them. It counts the calls each object receives.
class FakeApplication {
  public:
    struct Object {
        std::uint32_t role = 0;
        std::vector<std::string> children;  // paths of objects of this application
        std::optional<std::string> text;    // none: the object refuses the text calls
        std::string name;
        std::string description;
        std::uint64_t states = 0;
        // Sent as the state words in place of `states`, however many there are.
        std::optional<std::vector<std::uint32_t>> stateWords;
        bool malformedStates = false;        // the states reply of the wrong form
        std::optional<std::string> address;  // a document's "DocURL"
        bool malformed = false;              // every reply of the wrong form
        bool silent = false;                 // never answers
        bool stops = false;  // a call to it stops the whole application from answering
    };

    // Connects to the bus at `address`; check `connected()`.
    explicit FakeApplication(const std::string& address);
    ~FakeApplication();
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    bool connected() const { return connection_ != nullptr; }
    const std::string& busName() const { return busName_; }
    void add(const std::string& path, Object object);
    // Registers the application root ("/org/a11y/atspi/accessible/root") with the registry.
    bool registerWithRegistry();
    // Calls of `member` (e.g. "GetText", or "Get" for a property) that `path` received.
    int calls(const std::string& path, const std::string& member) const;

  private:
    void serve();
    void answer(DBusMessage* message);

    DBusConnection* connection_ = nullptr;
    std::string busName_;
    mutable std::mutex mutex_;
    std::map<std::string, Object> objects_;
    std::map<std::pair<std::string, std::string>, int> calls_;
    std::atomic<bool> stopping_{false};
    bool stopped_ = false;
    std::set<std::uint32_t> replied_;  // serials of our own calls that were answered
    std::thread server_;
};

}  // namespace lumivex::testing
