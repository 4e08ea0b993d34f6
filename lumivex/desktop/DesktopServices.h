#pragma once

#include <memory>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/ports/ScreenCapture.h"
#include "lumivex/platform/ports/TextRecognizer.h"
#include "lumivex/platform/ports/Workspace.h"

namespace lumivex {

class AccessibilityReader;

// A desktop's services, each listed here once: the bundle of a desktop (`Desktop`) and the
// engine's view of it (`DesktopServices`) both hold them. A new service is added here.
struct DesktopPorts {
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<ScreenCapture> capture;
    std::shared_ptr<TextRecognizer> recognizer;
    // The one reader of windows and pages on the accessibility bus, when the desktop keeps its
    // own (its own checks read pages with it too); none: the engine makes its own.
    std::shared_ptr<AccessibilityReader> pageReader = {};
};

// The desktop the engine observes and acts on, as the engine is handed it: the desktop's
// services with the process activity, queues and main loop of the program. Made from a
// `Desktop` by `Desktop::services`.
struct DesktopServices : DesktopPorts {
    ProcessActivity& processActivity;
    WorkQueues& queues;
    MainLoop& loop;  // timers, posts and the wall clock
};

}  // namespace lumivex
