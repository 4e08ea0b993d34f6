#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Geometry.h"

namespace lumivex {

// An opaque reference to one element of an application's accessibility tree (the application
// itself, a window, a button, a run of text). Cheap to copy; equal when it refers to the same
// element.
class AXElement {
  public:
    AXElement() = default;
    explicit AXElement(std::shared_ptr<const void> ref) : ref_(std::move(ref)) {}
    const void* get() const { return ref_.get(); }
    explicit operator bool() const { return ref_ != nullptr; }
    bool operator==(const AXElement& other) const { return ref_ == other.ref_; }

  private:
    std::shared_ptr<const void> ref_;
};

// An address value (as opposed to a text that happens to hold an address).
struct AXURL {
    std::string absolute;
    bool operator==(const AXURL&) const = default;
};

// The value of an attribute, by type.
using AXValue =
    std::variant<std::string, AXURL, bool, double, Point, Size, AXElement, std::vector<AXElement>>;

// The accessibility interface: element trees of other applications, read attribute by attribute.
// Calls on an application's elements may block up to the element's messaging timeout; they are
// made off the main loop.
class Accessibility {
  public:
    virtual ~Accessibility() = default;

    // Whether this process may use the interface.
    virtual bool isProcessTrusted() const = 0;
    // Checks trust and, when not trusted, lets the system ask the person; gives the trust now.
    virtual bool requestTrust() = 0;

    // The element of the application with this process id (always made; reads on it fail when
    // the process does not exist).
    virtual AXElement applicationElement(std::int32_t pid) = 0;
    // An attribute's value; none when it is missing, the call failed or timed out.
    virtual std::optional<AXValue> copyAttribute(const AXElement& element,
                                                 std::string_view name) = 0;
    // Sets an attribute; false when the application refused or did not answer.
    virtual bool setAttribute(const AXElement& element, std::string_view name,
                              const AXValue& value) = 0;
    // How long calls on the element (for the application element, on any of its elements) wait.
    virtual void setMessagingTimeout(const AXElement& element, double seconds) = 0;

    // Emitted on the main loop when this process's trust changes.
    Signal<> trustChanged;
};

}  // namespace lumivex
