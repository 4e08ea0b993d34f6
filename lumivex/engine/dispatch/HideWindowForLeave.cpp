// Hiding the one browser window that showed the guarded page, for Leave and for a hold's
// re-close: the browser's other windows, and the work in them, stay where they are.
#include "lumivex/engine/dispatch/LeaveDesktop.h"

namespace lumivex {

namespace {

constexpr const char* kEmDash = "\xE2\x80\x94";

struct WindowTry {
    Workspace::WindowHide asked = Workspace::WindowHide::unavailable;
    bool hidden = false;
};

}  // namespace

void LeaveDesktop::hideWindowForLeave(std::int32_t pid, const Workspace::FrontTab& page,
                                      Completion completion) {
    hideWindowOnce(pid, page, 0, std::make_shared<Completion>(std::move(completion)));
}

void LeaveDesktop::hideWindowOnce(std::int32_t pid, const Workspace::FrontTab& page, int tried,
                                  const std::shared_ptr<Completion>& completion) {
    using Hide = Workspace::WindowHide;
    offMain(
        [&workspace = env_.workspace, pid, page] {
            WindowTry t;
            // A window seen off the screen already is not asked again.
            if (workspace.windowHidden(pid, page.window) == true) {
                t.asked = Hide::asked;
                t.hidden = true;
                return t;
            }
            t.asked = workspace.hideWindow(pid, page);
            t.hidden = t.asked == Hide::asked && workspace.windowHidden(pid, page.window) == true;
            return t;
        },
        [this, pid, page, tried, completion](WindowTry t) {
            const auto finish = [&](bool hidden) {
                if (auto done = std::exchange(*completion, nullptr)) done(hidden);
            };
            if (t.hidden) {
                finish(true);
                return;
            }
            if (t.asked == Hide::changed || t.asked == Hide::unavailable) {
                env_.diagnostics.append(
                    std::string("leave: no window hidden ") + kEmDash + " " +
                    (t.asked == Hide::changed
                         ? "the window that showed the page is gone or shows another page"
                         : "this desktop cannot hide one window"));
                finish(false);
                return;
            }
            // Asked and not gone yet, or refused: the window manager may take its time.
            if (tried + 1 < kRetries) {
                env_.loop.postAfter(kCheckInterval,
                                    lifetime_.guard([this, pid, page, tried, completion] {
                                        hideWindowOnce(pid, page, tried + 1, completion);
                                    }));
                return;
            }
            env_.diagnostics.append("leave: hide of the page's window gave up after 3s " +
                                    std::string(kEmDash) + " still visible, last request " +
                                    (t.asked == Hide::refused ? "refused" : "asked"));
            finish(false);
        });
}

}  // namespace lumivex
