#pragma once

#include <QImage>
#include <QSize>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "lumivex/ui/sky/SkyState.h"
#include "lumivex/ui/sky/SoftScaler.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace lumivex::ui {

class SkyGlRenderer;

// One frame to draw: the sky's buffers at the drawable's pixels, shown at the widget's.
struct SkyFrameJob {
    SkyBuffers buffers;
    QSize pixels;  // the drawable
    QSize full;    // the widget's pixels
    double scale = 1;
    std::uint64_t serial = 0;
    // A still image on a clear ground (premultiplied alpha) rather than the opaque sky.
    bool transparent = false;
};

// One frame drawn: the pixels read back (upright, at the drawable's size) and, when the drawable
// is smaller than the widget, the same scaled up to the widget's pixels.
struct SkyFrameImage {
    QImage drawn;
    QImage scaled;
    QSize full;
    std::uint64_t serial = 0;
    // The image that goes to the screen at 1:1.
    const QImage& shown() const { return scaled.isNull() ? drawn : scaled; }
};

// Draws the sky's frames in a GL context of its own, on a thread of its own: the context, the
// program (whose first frame a software renderer compiles for seconds on a busy machine), the
// framebuffer, the read-back and the scale-up never hold the widget's thread. The widget asks for
// frames; a frame asked while another is being drawn replaces the one waiting (the latest wins,
// nothing queues); each finished frame is announced through `finished`, called on the render
// thread, and taken with `take`. Where the platform cannot make a context on another thread, the
// same work is done on the asking thread, in `start` and `request`.
class SkyRenderThread {
  public:
    struct Listeners {
        // Once, when the context and the program are made or could not be: ok, and whether the
        // context draws in software.
        std::function<void(bool ok, bool software)> started;
        // After each finished frame.
        std::function<void()> finished;
    };

    // `surface` was created on the GUI thread and outlives this.
    SkyRenderThread(QOffscreenSurface& surface, bool threaded, Listeners listeners);
    // Stops and joins the thread; the context goes on its own thread (left to the process when
    // `displayLost` was said, since the driver cannot let go on a broken connection).
    ~SkyRenderThread();
    SkyRenderThread(const SkyRenderThread&) = delete;
    SkyRenderThread& operator=(const SkyRenderThread&) = delete;

    void start();
    // Asks for a frame; it replaces a frame asked earlier and not yet begun.
    void request(SkyFrameJob job);
    // The last finished frame, once: none when nothing new finished since the last take.
    std::optional<SkyFrameImage> take();
    // An image no longer shown, whose memory the next frames may reuse.
    void giveBack(SkyFrameImage image);
    // Waits until every frame asked so far has been drawn (pictures and tests only).
    void waitUntilDrawn();
    // Said before the destructor when the display's connection has broken.
    void setDisplayLost() { displayLost_ = true; }
    bool threaded() const { return threaded_; }

    // Lets a sky's thread go without waiting for it: its listeners are dropped at once (none is
    // called after this returns), and the thread stops after the frame it is drawing, a program
    // it is building included, which a software renderer takes seconds over on a busy machine:
    // the window's thread does not wait for that. Threads that have stopped are joined at the
    // next retirement, the rest when the application ends. `surface` goes with it.
    static void retire(std::unique_ptr<SkyRenderThread> thread,
                       std::unique_ptr<QOffscreenSurface> surface);
    // Joins every retired thread (the application's end).
    static void joinRetired();

  private:
    // The GL objects of the sky, on the thread that draws.
    struct Gl;
    void run();
    bool makeGl();
    bool draw(const SkyFrameJob& job, SkyFrameImage& into);
    void dropGl();
    // Calls a listener unless the listeners were dropped.
    void tell(const std::function<void()>& call);
    void detach();

    QOffscreenSurface& surface_;
    const bool threaded_;
    std::mutex listenersLock_;
    Listeners listeners_;
    std::unique_ptr<Gl> gl_;
    SoftScaler scaler_;
    bool displayLost_ = false;

    std::mutex lock_;
    std::condition_variable wake_;
    std::optional<SkyFrameJob> waiting_;
    std::optional<SkyFrameImage> finished_;
    SkyFrameImage spare_;
    bool busy_ = false;
    bool started_ = false;
    bool stopping_ = false;
    bool done_ = false;  // the thread has let its GL go and ends
    std::thread thread_;
};

}  // namespace lumivex::ui
