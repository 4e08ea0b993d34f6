#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/FocusStructure.h"
#include "lumivex/model/FocusWording.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/launcher/LauncherHost.h"
#include "lumivex/present/launcher/RunningLinks.h"
#include "lumivex/present/launcher/StructureBar.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::launcher {

// What the launcher's column shows of a running Focus, read from the host at the loop's now: the
// heading's name, the readout line, the bar of its blocks and the links that act on it. It keeps
// no state; the launcher's `changed` tells when to read it again (`Change::clock` every second
// while it shows). Main loop only.
class RunningReadout {
  public:
    struct Environment {
        const Intent& intent;
        const LauncherHost& host;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
    };

    explicit RunningReadout(Environment environment) : env_(environment) {}

    // The host's running name while a Focus runs, else the selected mode's.
    std::string name() const;
    FocusWording wording() const;
    struct Line {
        std::string head;
        std::string tail;  // begins with the separator unless empty
        std::string ends;
        bool operator==(const Line&) const = default;
    };
    Line line() const;
    std::int64_t length() const;
    FocusStructure structure() const;
    std::optional<LiveInterval> liveInterval() const;
    // The links under the readout in the launcher, and those of Home's closed page.
    std::vector<RunningLink> readoutLinks() const;
    std::vector<RunningLink> statusLinks() const;

  private:
    Environment env_;
};

}  // namespace lumivex::launcher
