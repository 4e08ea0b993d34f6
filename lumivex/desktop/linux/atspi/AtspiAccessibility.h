#pragma once

#include <memory>
#include <string>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Accessibility.h"

namespace lumivex {

// The accessibility interface over AT-SPI, the desktop's accessibility bus.
//
// Trusted means the session's accessibility bus is up and answers; a watch thread checks it every
// `checkInterval` and emits trustChanged on the main loop when the bus appears or goes away.
// Elements are the AT-SPI objects of the applications on that bus; an application's element is
// found by its process id. The attributes the readers ask for are answered from AT-SPI's roles,
// states, names, texts, extents and document attributes:
//   application: "AXFocusedWindow" (the top-level child in the active state), "AXWindows"
//                (active first), "AXRole", "AXTitle", "AXChildren"
//   any element: "AXRole" (AT-SPI roles mapped to the names the readers know), "AXTitle" (name),
//                "AXDescription", "AXValue" (text; never of a password field), "AXChildren",
//                "AXPosition"/"AXSize" (screen extents), "AXURL" (a web document's address, only
//                while it is showing: a background tab's gives none)
// Nothing can be set. Every call waits at most the messaging time-out of its application (1 s
// until one is set); a text is read up to 3,000 characters, a child list up to 2,500 entries.
// Asking an element's children gathers its subtree ahead of the walk that follows, in walking
// order and in rounds whose calls are sent together, within the same limits: the elements it
// hands out then answer their roles, texts, names and children from what was gathered, and what
// was not gathered is asked call by call. An element whose application let a gathering call time
// out answers nothing more, so that a stopped application costs about its time-out per read.
// Safe to call from several threads: calls are made one at a time.
class AtspiAccessibility final : public Accessibility {
  public:
    struct Options {
        TimeInterval checkInterval = 2.0;
        // How long finding and joining the bus may take at each check.
        int connectTimeoutMs = 500;
    };

    static constexpr std::size_t kMaxTextCharacters = 3000;
    static constexpr std::size_t kMaxChildren = 2500;

    // Checks the bus once before returning (at most about twice the connect time-out), then
    // keeps watching on a thread of its own until destroyed.
    AtspiAccessibility(MainLoop& main, Options options);
    explicit AtspiAccessibility(MainLoop& main) : AtspiAccessibility(main, Options{}) {}
    ~AtspiAccessibility() override;
    AtspiAccessibility(const AtspiAccessibility&) = delete;
    AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

    // Why the bus cannot be used, as a line for the diagnostics and health; empty when trusted.
    std::string untrustedReason() const;

    bool isProcessTrusted() const override;
    // Whether the process has joined the bus (a browser joins only when the desktop's
    // accessibility is on); false while the bus is down. Waits for the bus: call it off the main
    // loop.
    bool isOnBus(std::int32_t pid);
    // There is no prompt on this desktop: checks the bus again at once (a change arrives through
    // trustChanged) and gives the trust as it stands.
    bool requestTrust() override;
    AXElement applicationElement(std::int32_t pid) override;
    std::optional<AXValue> copyAttribute(const AXElement& element, std::string_view name) override;
    bool setAttribute(const AXElement& element, std::string_view name,
                      const AXValue& value) override;
    void setMessagingTimeout(const AXElement& element, double seconds) override;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace lumivex
