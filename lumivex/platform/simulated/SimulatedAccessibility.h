#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "lumivex/platform/ports/Accessibility.h"

namespace lumivex {

// Element trees per application, scripted by tests and the simulator. An application's element
// answers "AXFocusedWindow" and "AXWindows" as the test sets them; any element's "AXChildren" are
// its children unless the test sets the attribute itself.
class SimulatedAccessibility final : public Accessibility {
  public:
    struct Node {
        std::map<std::string, AXValue, std::less<>> attributes;
        std::vector<std::shared_ptr<Node>> children;
        std::set<std::string, std::less<>> refusesSet;  // attributes whose changes are refused
        std::optional<std::int32_t> pid;                // set on application elements

        Node& set(std::string name, AXValue value) {
            attributes[std::move(name)] = std::move(value);
            return *this;
        }
        Node& setFrame(const Rect& frame) {
            attributes["AXPosition"] = frame.origin;
            attributes["AXSize"] = frame.size;
            return *this;
        }
        std::shared_ptr<Node> add(std::shared_ptr<Node> child) {
            children.push_back(child);
            return child;
        }
    };
    using NodePtr = std::shared_ptr<Node>;

    // A new element with "AXRole" set (no role when empty).
    static NodePtr element(std::string role = {});
    // A new element with a role and "AXValue".
    static NodePtr text(std::string role, std::string value);
    static AXElement elementFor(const NodePtr& node) { return AXElement(node); }

    // The application element of a process, made on first use.
    NodePtr application(std::int32_t pid);
    // Makes `window` the application's focused window and the only entry of its "AXWindows".
    NodePtr setFocusedWindow(std::int32_t pid, NodePtr window);

    void setTrusted(bool trusted);  // emits trustChanged when it changes
    void setTrustedAfterRequest(bool trusted);

    // Runs before every attribute read, with the attribute's name (lets a test move a virtual
    // clock or change the tree between calls).
    void setOnCopy(std::function<void(std::string_view)> hook);

    std::size_t copyCount() const;
    std::size_t trustRequests() const;
    // Every setAttribute call: process id of the element's application (or -1), attribute name.
    std::vector<std::pair<std::int32_t, std::string>> attributeSets() const;
    // Every messaging timeout set: process id, seconds.
    std::vector<std::pair<std::int32_t, double>> messagingTimeouts() const;

    bool isProcessTrusted() const override;
    bool requestTrust() override;
    AXElement applicationElement(std::int32_t pid) override;
    std::optional<AXValue> copyAttribute(const AXElement& element, std::string_view name) override;
    bool setAttribute(const AXElement& element, std::string_view name,
                      const AXValue& value) override;
    void setMessagingTimeout(const AXElement& element, double seconds) override;

  private:
    static Node* node(const AXElement& element);

    mutable std::recursive_mutex mutex_;
    std::map<std::int32_t, NodePtr> applications_;
    bool trusted_ = true;
    std::optional<bool> trustedAfterRequest_;
    std::function<void(std::string_view)> onCopy_;
    std::size_t copies_ = 0;
    std::size_t trustRequests_ = 0;
    std::vector<std::pair<std::int32_t, std::string>> sets_;
    std::vector<std::pair<std::int32_t, double>> timeouts_;
};

}  // namespace lumivex
