#include "lumivex/desktop/linux/GlDriverWarmup.h"

#include <atomic>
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
    std::atomic<bool> over{false};
};

GlDriverWarmup::GlDriverWarmup() {
#ifdef LUMIVEX_GLX
    work_ = std::make_unique<Work>();
    work_->thread = std::thread([work = work_.get()] {
        struct Over {
            Work* work;
            ~Over() { work->over.store(true, std::memory_order_release); }
        } over{work};
        work->connection = Connection::open();
        if (!work->connection) return;
        std::lock_guard lock(work->connection->mutex());
        Display* display = work->connection->display();
        int errorBase = 0;
        int eventBase = 0;
        if (!glXQueryExtension(display, &errorBase, &eventBase)) return;
        // A context made current once on a small off-screen surface: the driver's start that
        // every first context pays (a software renderer builds its machinery then) is paid here.
        const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
        if (!configs) return;
        if (count > 0) {
            const int size[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
            const GLXPbuffer surface = glXCreatePbuffer(display, configs[0], size);
            const GLXContext context =
                glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
            if (surface && context && glXMakeContextCurrent(display, surface, surface, context)) {
                glXMakeContextCurrent(display, None, None, nullptr);
            }
            if (context) glXDestroyContext(display, context);
            if (surface) glXDestroyPbuffer(display, surface);
        }
        XFree(configs);
    });
#endif
}

GlDriverWarmup::~GlDriverWarmup() {
    if (!work_) return;
    wait();
    work_->connection.reset();
}

bool GlDriverWarmup::done() const {
    return !work_ || work_->over.load(std::memory_order_acquire);
}

void GlDriverWarmup::wait() {
    if (work_ && work_->thread.joinable()) work_->thread.join();
}

}  // namespace lumivex::x11
