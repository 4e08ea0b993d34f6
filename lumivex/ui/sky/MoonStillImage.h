#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "lumivex/theme/SkyLook.h"

class QOffscreenSurface;

namespace lumivex::ui {

class SkyRenderThread;

// What a still moon image shows: the moon, the sky's look that lights it, and its size.
struct MoonStillKey {
    HeroSkyMoonState moon;
    HeroSky::Look look;
    double diameter = 0;
    double scale = 1;
    bool operator==(const MoonStillKey&) const = default;
};

// The still moon image the sky's program draws (`moonGlyphImage`), for a view outside the sky,
// drawn on a render thread of its own: a software renderer compiles the sky's program for a
// second or more on a busy machine, and the window's thread, which runs the guard's ticks, never
// waits for that. The view shows its vector moon until the image comes. The last image drawn is
// kept for the process: a view asking for the same moon, look and size has it at once.
class MoonStillImage {
  public:
    // `arrived` is called on this thread with the image once it is drawn; never when none can be
    // (no GL here, or its program does not build), nor after this is gone.
    MoonStillImage(const MoonStillKey& key, std::function<void(const QImage&)> arrived);
    // Lets the thread go without waiting for it.
    ~MoonStillImage();
    MoonStillImage(const MoonStillImage&) = delete;
    MoonStillImage& operator=(const MoonStillImage&) = delete;

    // The image, at once when the kept one is for this key, else once it has arrived.
    const std::optional<QImage>& image() const { return image_; }
    // Whether the image is still being drawn.
    bool arriving() const { return thread_ != nullptr; }

    // Forgets the kept image (tests).
    static void forgetKept();

  private:
    void started(bool ok);
    void finished();
    void letGo();

    MoonStillKey key_;
    std::function<void(const QImage&)> arrived_;
    std::optional<QImage> image_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<SkyRenderThread> thread_;
    // The thread's answers come back through this object's queue, on this thread.
    std::unique_ptr<QObject> receiver_;
};

}  // namespace lumivex::ui
