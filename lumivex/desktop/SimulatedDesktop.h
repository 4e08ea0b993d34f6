#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lumivex/desktop/Desktop.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedTextRecognizer.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"

namespace lumivex {

// A small scripted desktop for a scenario, the simulator and the tests: the simulated desktop
// services side by side, with helpers that script one application across all of them, and the
// same bundle the real desktop offers (`desktop()`). Capture completions run deferred on the
// given main loop.
class SimulatedDesktop {
  public:
    explicit SimulatedDesktop(MainLoop& loop)
        : workspace(std::make_shared<SimulatedWorkspace>()),
          accessibility(std::make_shared<SimulatedAccessibility>()),
          capture(std::make_shared<SimulatedScreenCapture>(
              std::make_shared<LoopWorkQueue>(loop, "simulated.screen-capture"))),
          recognizer(std::make_shared<SimulatedTextRecognizer>()) {}

    // A running application with a bundle at "/Applications/<name>.app".
    void addApplication(std::int32_t pid, std::string bundleIdentifier, std::string name,
                        ActivationPolicy policy = ActivationPolicy::regular) {
        RunningApplication app;
        app.pid = pid;
        app.bundleIdentifier = bundleIdentifier;
        app.localizedName = name;
        app.bundleLocation = "/Applications/" + name + ".app";
        app.activationPolicy = policy;
        workspace->setApplicationLocation(std::move(bundleIdentifier), app.bundleLocation);
        workspace->addApplication(std::move(app));
    }

    void bringToFront(std::int32_t pid) { workspace->setFrontmost(pid); }

    // A running browser whose focused window shows a page (see showPage).
    void addBrowser(std::int32_t pid, std::string bundleIdentifier, std::string name,
                    std::string url, std::string title) {
        addApplication(pid, std::move(bundleIdentifier), std::move(name));
        showPage(pid, std::move(url), std::move(title));
    }

    // The browser's focused window shows a page, as a browser here gives it on the accessibility
    // bus: the window titled with the page's title, holding the page's document with its address,
    // and the window's title as the window system gives it.
    SimulatedAccessibility::NodePtr showPage(std::int32_t pid, std::string url, std::string title) {
        using AX = SimulatedAccessibility;
        auto window = AX::element("AXWindow");
        window->set("AXTitle", title);
        auto page = window->add(AX::element("AXWebArea"));
        page->set("AXURL", AXURL{std::move(url)});
        accessibility->setFocusedWindow(pid, window);
        workspace->setFocusedWindowTitle(pid, std::move(title));
        return page;
    }

    // A window of the process behind every window added before, with its picture and the lines
    // recognition finds in it.
    void addWindow(std::int32_t pid, std::uint32_t windowID, const Rect& frame, const Image& image,
                   std::vector<std::string> lines) {
        capture->addWindow({windowID, pid, 0, true, frame, image});
        recognizer->setLines(image, std::move(lines));
    }

    // This desktop as the bundle the real one offers: its services, its health and the
    // permission checks below.
    Desktop desktop() const {
        return Desktop{{.workspace = workspace,
                        .accessibility = accessibility,
                        .capture = capture,
                        .recognizer = recognizer},
                       &health,
                       permissions};
    }
    // The engine's view of it.
    DesktopServices services(ProcessActivity& activity, WorkQueues& queues, MainLoop& loop) const {
        return desktop().services(activity, queues, loop);
    }

    std::shared_ptr<SimulatedWorkspace> workspace;
    std::shared_ptr<SimulatedAccessibility> accessibility;
    std::shared_ptr<SimulatedScreenCapture> capture;
    std::shared_ptr<SimulatedTextRecognizer> recognizer;
    // What cannot be observed, as a scenario or a test sets it; none by default.
    Published<std::optional<std::string>> health;
    // The permission coordinator's checks, as a scenario or a test sets them; none by default.
    PermissionCoordinator::Functions permissions;
};

}  // namespace lumivex
