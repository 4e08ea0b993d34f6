#include "lumivex/desktop/linux/GlDriverWarmup.h"

#include <thread>

#include "lumivex/desktop/linux/X11Connection.h"

#ifdef LUMIVEX_GLX
#include <GL/glx.h>
#include <X11/Xlib.h>
#endif

namespace lumivex::x11 {

struct GlDriverWarmup::Work {
    std::unique_ptr<Connection> connection;
    std::thread thread;
};

GlDriverWarmup::GlDriverWarmup() {
#ifdef LUMIVEX_GLX
    work_ = std::make_unique<Work>();
    work_->thread = std::thread([work = work_.get()] {
        work->connection = Connection::open();
        if (!work->connection) return;
        std::lock_guard lock(work->connection->mutex());
        Display* display = work->connection->display();
        int errorBase = 0;
        int eventBase = 0;
        if (!glXQueryExtension(display, &errorBase, &eventBase)) return;
        int count = 0;
        if (GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count)) {
            XFree(configs);
        }
    });
#endif
}

GlDriverWarmup::~GlDriverWarmup() {
    if (!work_) return;
    if (work_->thread.joinable()) work_->thread.join();
    work_->connection.reset();
}

}  // namespace lumivex::x11
