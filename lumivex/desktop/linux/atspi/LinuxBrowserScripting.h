#pragma once

#include "lumivex/platform/ports/BrowserScripting.h"

namespace lumivex {

// Browser scripting on a Linux desktop, where no browser takes scripted reads or commands: no
// process gives a scripting object, and automation is never permitted, so the observation reads a
// browser's page through the accessibility bus (its window title and, where the browser exposes
// it, its address) and Leave takes the path of a browser that cannot be scripted.
class LinuxBrowserScripting final : public BrowserScripting {
  public:
    // The status of every automation check: the browser does not handle such events.
    static constexpr int kUnsupported = -1708;

    std::shared_ptr<ScriptingApplication> application(std::int32_t) override { return nullptr; }
    int permissionToAutomate(std::string_view, bool) override { return kUnsupported; }
};

}  // namespace lumivex
