#pragma once

#include <memory>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/shell/AppShell.h"

namespace lumivex::app {

// The countdown chip beside the notch, kept in step with everything it shows: the application
// object's chip inputs, the chip setting and the simulated notch. One sync per turn of the loop.
class CountdownChip final {
  public:
    struct Environment {
        AppShell& shell;
        MainLoop& loop;
        const Localizer& localizer;
        UserDefaults& defaults;
        const Displays& displays;
        DiagnosticsLog& diagnostics;
        std::function<void()> openMain;
    };

    explicit CountdownChip(Environment environment);
    ~CountdownChip();

  private:
    void sync();

    Environment env_;
    std::unique_ptr<FocusChipController> chip_;
    bool syncPosted_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::app
