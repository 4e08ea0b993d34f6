#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lumivex/desktop/DesktopServices.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Signal.h"

namespace lumivex {

// One desktop as one bundle: its services, what of it cannot be observed, and the permission
// coordinator's checks for it. The real desktop of a Linux session makes one
// (lumivex/desktop/linux/LinuxDesktop.h), and so does the simulated desktop of a scenario, the
// simulator and the tests (SimulatedDesktop.h); the one that made it outlives it.
struct Desktop : DesktopPorts {
    // What part of the desktop cannot be observed, as one text; none while all of it can.
    // Owned by the desktop that made the bundle; never null.
    const Published<std::optional<std::string>>* health = nullptr;
    // The permission coordinator's checks for this desktop.
    PermissionCoordinator::Functions permissions;

    // The engine's view of this desktop, with the program's activity, queues and main loop.
    DesktopServices services(ProcessActivity& activity, WorkQueues& queues, MainLoop& loop) const {
        return DesktopServices{{static_cast<const DesktopPorts&>(*this)}, activity, queues, loop};
    }
};

}  // namespace lumivex
