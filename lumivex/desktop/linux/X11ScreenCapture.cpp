#include "lumivex/desktop/linux/X11ScreenCapture.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "lumivex/desktop/linux/X11Properties.h"

namespace lumivex {

namespace {

struct ImageDeleter {
    void operator()(XImage* image) const {
        if (image) XDestroyImage(image);
    }
};

// One colour channel of a pixel value as 8 bits, from its mask.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return bits == 0xff ? static_cast<std::uint8_t>(value)
                        : static_cast<std::uint8_t>(value * 255 / bits);
}

// The picture of an XImage as RGBA into `image`, whose buffer is reused when it is large enough
// (only a grown buffer is cleared before it is written).
void toRgba(XImage* x, Image& image) {
    image.width = x->width;
    image.height = x->height;
    image.rgba.resize(static_cast<std::size_t>(x->width) * static_cast<std::size_t>(x->height) * 4);
    const bool fast = x->bits_per_pixel == 32 && x->red_mask == 0xff0000 &&
                      x->green_mask == 0xff00 && x->blue_mask == 0xff &&
                      x->byte_order == LSBFirst && x->bytes_per_line >= x->width * 4;
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < x->height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(x->data) +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(x->bytes_per_line);
        if (fast) {
            for (int col = 0; col < x->width; ++col, row += 4, out += 4) {
                out[0] = row[2];
                out[1] = row[1];
                out[2] = row[0];
                out[3] = 255;
            }
            continue;
        }
        for (int col = 0; col < x->width; ++col, out += 4) {
            const unsigned long pixel = XGetPixel(x, col, y);
            out[0] = channel(pixel, x->red_mask);
            out[1] = channel(pixel, x->green_mask);
            out[2] = channel(pixel, x->blue_mask);
            out[3] = 255;
        }
    }
}

// `source` scaled into a picture of `width` × `height`; both valid and of other sizes.
Image scaled(const Image& source, int width, int height) {
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const double sx = static_cast<double>(source.width) / width;
    const double sy = static_cast<double>(source.height) / height;
    const auto pixel = [&](int x, int y) {
        return source.rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                static_cast<std::size_t>(x)) *
                   4;
    };
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (sx > 2 || sy > 2) {
                // Shrinking a lot: the average of the source pixels the output pixel covers.
                const int x0 = static_cast<int>(x * sx);
                const int y0 = static_cast<int>(y * sy);
                const int x1 = std::clamp(static_cast<int>((x + 1) * sx), x0 + 1, source.width);
                const int y1 = std::clamp(static_cast<int>((y + 1) * sy), y0 + 1, source.height);
                unsigned sum[4] = {};
                for (int v = y0; v < y1; ++v) {
                    for (int u = x0; u < x1; ++u) {
                        const auto* p = pixel(u, v);
                        for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    }
                }
                const unsigned count = static_cast<unsigned>((x1 - x0) * (y1 - y0));
                for (int c = 0; c < 4; ++c)
                    out.rgba[at++] = static_cast<std::uint8_t>(sum[c] / count);
                continue;
            }
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, source.width - 1.0);
            const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, source.height - 1.0);
            const int x0 = static_cast<int>(fx);
            const int y0 = static_cast<int>(fy);
            const int x1 = std::min(x0 + 1, source.width - 1);
            const int y1 = std::min(y0 + 1, source.height - 1);
            const double ax = fx - x0;
            const double ay = fy - y0;
            for (int c = 0; c < 4; ++c) {
                const double top = pixel(x0, y0)[c] * (1 - ax) + pixel(x1, y0)[c] * ax;
                const double bottom = pixel(x0, y1)[c] * (1 - ax) + pixel(x1, y1)[c] * ax;
                out.rgba[at++] =
                    static_cast<std::uint8_t>(std::lround(top * (1 - ay) + bottom * ay));
            }
        }
    }
    return out;
}

// One side of the picture handed out: the side asked for, or for a part cut shorter than asked
// (`taken` pixels of `asked`), that part at the same scale.
int outputSide(int taken, double asked, std::int64_t output) {
    if (!(asked > 0) || taken >= static_cast<int>(std::floor(asked))) {
        return static_cast<int>(output);
    }
    const double side = std::round(taken * static_cast<double>(output) / asked);
    return static_cast<int>(std::clamp(side, 1.0, static_cast<double>(output)));
}

}  // namespace

Image scaledImage(Image source, int width, int height) {
    if (!source.isValid() || width <= 0 || height <= 0) return {};
    if (width == source.width && height == source.height) return source;
    return scaled(source, width, height);
}

// The connection and what is read through it; queued work holds it, so it may end on the
// queue's thread.
struct X11ScreenCapture::Core {
    explicit Core(std::unique_ptr<x11::Connection> c) : connection(std::move(c)) {
        std::lock_guard lock(connection->mutex());
        Display* d = connection->display();
        atoms = x11::Atoms::intern(d);
        int errorBase = 0;
        damageAvailable = XDamageQueryExtension(d, &damageEventBase, &errorBase) != 0;
    }
    ~Core() {
        std::lock_guard lock(connection->mutex());
        if (connection->lost()) return;
        for (const auto& [window, watch] : watched)
            XDamageDestroy(connection->display(), watch.damage);
        XFlush(connection->display());
    }
    std::optional<std::vector<WindowListEntry>> windowList(bool onScreenOnly,
                                                           bool excludeDesktopElements);
    std::optional<Image> capture(std::uint32_t windowID, const CaptureConfiguration& configuration);
    std::optional<std::uint64_t> drawingMark(std::uint32_t windowID);

    std::unique_ptr<x11::Connection> connection;
    x11::Atoms atoms;
    // The owner of each window seen, under the connection's lock. X hands the ids of a departed
    // client's windows to the next client, so an entry is read again once its window was
    // destroyed (the server tells this connection) or its process has ended.
    std::map<unsigned long, std::optional<std::int32_t>> pids;
    std::optional<std::int32_t> owner(Display* d, Window w);
    // The windows watched for drawing, under the connection's lock: each with its damage
    // object, whether something was drawn since its mark moved last, its mark and when it was
    // last asked about (to let the longest unasked go).
    struct Watch {
        Damage damage = 0;
        bool drawn = true;
        std::uint64_t mark = 0;
        std::uint64_t askedAt = 0;
    };
    bool damageAvailable = false;
    int damageEventBase = 0;
    std::map<Window, Watch> watched;
    std::uint64_t marks = 0;  // the last mark handed out, of any window
    std::uint64_t asks = 0;
    // Reads the events the server sent this connection: windows destroyed, windows drawn into.
    void readEvents(Display* d);
    // The picture converted before it is scaled, kept for the next one; pictures are taken
    // outside the connection's lock, so it has its own.
    std::mutex convertedMutex;
    Image converted;
};

std::optional<std::int32_t> X11ScreenCapture::Core::owner(Display* d, Window w) {
    auto cached = pids.find(w);
    if (cached != pids.end() && (!cached->second || x11::processExists(*cached->second))) {
        return cached->second;
    }
    if (cached == pids.end()) {
        // Told when the window is destroyed; an error here (the window is gone already) is
        // cleared with the list's others.
        XSelectInput(d, w, StructureNotifyMask);
    }
    const auto pid = x11::windowPID(d, atoms, w);
    pids.insert_or_assign(w, pid);
    return pid;
}

void X11ScreenCapture::Core::readEvents(Display* d) {
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == DestroyNotify) {
            pids.erase(event.xdestroywindow.window);
            // The server frees a destroyed window's damage object itself.
            watched.erase(event.xdestroywindow.window);
        } else if (damageAvailable && event.type == damageEventBase + XDamageNotify) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (auto it = watched.find(notify.drawable); it != watched.end()) {
                it->second.drawn = true;
            }
        }
    }
}

std::optional<std::uint64_t> X11ScreenCapture::Core::drawingMark(std::uint32_t windowID) {
    if (windowID == 0 || !damageAvailable) return std::nullopt;
    std::lock_guard lock(connection->mutex());
    if (connection->lost()) return std::nullopt;
    Display* d = connection->display();
    connection->clearErrors();
    // A round trip first: every report of drawing the server sent before it is then read below.
    const auto frame = x11::windowFrame(d, windowID);
    if (!frame) {
        connection->clearErrors();
        return std::nullopt;
    }
    readEvents(d);
    auto it = watched.find(windowID);
    if (it == watched.end()) {
        if (watched.size() >= kWatchedWindows) {
            const auto oldest = std::min_element(
                watched.begin(), watched.end(),
                [](const auto& a, const auto& b) { return a.second.askedAt < b.second.askedAt; });
            XDamageDestroy(d, oldest->second.damage);
            watched.erase(oldest);
        }
        // Told when the window is destroyed, so that its entry goes with it.
        XSelectInput(d, windowID, StructureNotifyMask);
        // Reported once whenever the damage goes from nothing to something: each mark clears it.
        const Damage damage = XDamageCreate(d, windowID, XDamageReportNonEmpty);
        it = watched.emplace(windowID, Watch{.damage = damage}).first;
    }
    if (it->second.drawn) {
        // Cleared before any picture is taken under this mark: what is drawn from here on is
        // reported again and moves the mark on.
        XDamageSubtract(d, it->second.damage, None, None);
        // Reports already on their way tell of drawing done before this mark, which the picture
        // taken under it shows: read now, they are not taken for drawing after it. A new damage
        // object's first report is one of these: the server reports the whole window as drawn
        // when it is created, and a still window's mark moved on once, its picture taken again.
        XSync(d, False);
        readEvents(d);
        it = watched.find(windowID);
        if (it == watched.end()) {
            connection->clearErrors();
            return std::nullopt;  // destroyed meanwhile
        }
        it->second.drawn = false;
        it->second.mark = ++marks;
    }
    it->second.askedAt = ++asks;
    const bool failed = connection->hadError();
    connection->clearErrors();
    if (failed) {
        // Gone since it was read (its damage object with it): nothing is known of it.
        watched.erase(it);
        return std::nullopt;
    }
    return it->second.mark;
}

std::shared_ptr<X11ScreenCapture> X11ScreenCapture::open(std::shared_ptr<WorkQueue> completions,
                                                         const std::string& displayName,
                                                         std::string* failure) {
    auto connection = x11::Connection::open(displayName, failure);
    if (!connection) return nullptr;
    return std::shared_ptr<X11ScreenCapture>(new X11ScreenCapture(
        std::move(completions), std::make_shared<Core>(std::move(connection))));
}

X11ScreenCapture::X11ScreenCapture(std::shared_ptr<WorkQueue> completions,
                                   std::shared_ptr<Core> core)
    : completions_(std::move(completions)), core_(std::move(core)) {}

X11ScreenCapture::~X11ScreenCapture() = default;

bool X11ScreenCapture::preflight() const {
    return !core_->connection->lost();
}

std::optional<std::vector<WindowListEntry>> X11ScreenCapture::windowList(
    bool onScreenOnly, bool excludeDesktopElements) const {
    return core_->windowList(onScreenOnly, excludeDesktopElements);
}

std::optional<std::uint64_t> X11ScreenCapture::drawingMark(std::uint32_t windowID) {
    return core_->drawingMark(windowID);
}

std::optional<Image> X11ScreenCapture::capture(std::uint32_t windowID,
                                               const CaptureConfiguration& configuration) const {
    return core_->capture(windowID, configuration);
}

std::optional<std::vector<WindowListEntry>> X11ScreenCapture::Core::windowList(
    bool onScreenOnly, bool excludeDesktopElements) {
    std::lock_guard lock(connection->mutex());
    if (connection->lost()) return std::nullopt;
    Display* d = connection->display();
    readEvents(d);
    auto stacking = x11::windowsProperty(d, DefaultRootWindow(d), atoms.netClientListStacking);
    if (!stacking) return std::nullopt;
    std::vector<WindowListEntry> entries;
    entries.reserve(stacking->size());
    // The stacking list runs bottom to top; the list is front to back.
    for (auto it = stacking->rbegin(); it != stacking->rend(); ++it) {
        const Window w = *it;
        const auto frame = x11::windowFrame(d, w);
        if (!frame) continue;  // gone since the list was read
        const auto kind = x11::windowKind(d, atoms, w);
        if (excludeDesktopElements && kind == x11::WindowKind::desktop) continue;
        const bool onScreen = frame->viewable && x11::windowShown(d, atoms, w);
        if (onScreenOnly && !onScreen) continue;
        WindowListEntry entry;
        entry.number = static_cast<std::int64_t>(w);
        if (const auto pid = owner(d, w)) entry.ownerPID = *pid;
        entry.layer = kind == x11::WindowKind::dock      ? kDockLayer
                      : kind == x11::WindowKind::desktop ? kDesktopLayer
                                                         : 0;
        entry.onScreen = onScreen;
        entry.bounds = Rect{static_cast<double>(frame->x), static_cast<double>(frame->y),
                            static_cast<double>(frame->width), static_cast<double>(frame->height)};
        entries.push_back(entry);
    }
    const std::set<Window> present(stacking->begin(), stacking->end());
    std::erase_if(pids, [&](const auto& e) { return !present.contains(e.first); });
    connection->clearErrors();
    return entries;
}

void X11ScreenCapture::shareableContent(
    bool excludeDesktopWindows, bool onScreenWindowsOnly,
    std::function<void(std::optional<ShareableContent>)> completion) {
    completions_->async([core = core_, excludeDesktopWindows, onScreenWindowsOnly,
                         completion = std::move(completion)] {
        const auto list = core->windowList(onScreenWindowsOnly, excludeDesktopWindows);
        if (!list) return completion(std::nullopt);
        ShareableContent content;
        for (const auto& e : *list) {
            if (!e.number || !e.bounds || *e.number <= 0 || *e.number > 0xffffffff) continue;
            ShareableWindow window;
            window.windowID = static_cast<std::uint32_t>(*e.number);
            if (e.ownerPID) window.ownerPID = static_cast<std::int32_t>(*e.ownerPID);
            window.onScreen = e.onScreen.value_or(false);
            window.frame = *e.bounds;
            content.windows.push_back(window);
        }
        completion(std::move(content));
    });
}

void X11ScreenCapture::captureWindow(const ShareableWindow& window,
                                     const CaptureConfiguration& configuration,
                                     std::function<void(std::optional<Image>)> completion) {
    completions_->async(
        [core = core_, id = window.windowID, configuration, completion = std::move(completion)] {
            completion(core->capture(id, configuration));
        });
}

std::optional<Image> X11ScreenCapture::Core::capture(std::uint32_t windowID,
                                                     const CaptureConfiguration& configuration) {
    if (windowID == 0 || configuration.outputWidth <= 0 || configuration.outputHeight <= 0 ||
        configuration.outputWidth > kMaxSide || configuration.outputHeight > kMaxSide) {
        return std::nullopt;
    }
    std::unique_ptr<XImage, ImageDeleter> picture;
    double askedWidth = 0;  // the size of the part asked for, before it is cut to what is shown
    double askedHeight = 0;
    {
        std::lock_guard lock(connection->mutex());
        if (connection->lost()) return std::nullopt;
        Display* d = connection->display();
        connection->clearErrors();
        const auto frame = x11::windowFrame(d, windowID);
        // XGetImage on a window that is not viewable fails with BadMatch.
        if (!frame || !frame->viewable || frame->width <= 0 || frame->height <= 0) {
            connection->clearErrors();
            return std::nullopt;
        }
        // The part asked for, inside the window and inside the screen (XGetImage refuses a
        // rectangle that reaches off the screen).
        double x0 = 0;
        double y0 = 0;
        double x1 = frame->width;
        double y1 = frame->height;
        askedWidth = x1;
        askedHeight = y1;
        if (configuration.sourceRect) {
            const Rect r = configuration.sourceRect->standardized();
            if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxX()) ||
                !std::isfinite(r.maxY())) {
                return std::nullopt;
            }
            askedWidth = r.width();
            askedHeight = r.height();
            x0 = std::max(x0, r.minX());
            y0 = std::max(y0, r.minY());
            x1 = std::min(x1, r.maxX());
            y1 = std::min(y1, r.maxY());
        }
        const int screenWidth = DisplayWidth(d, DefaultScreen(d));
        const int screenHeight = DisplayHeight(d, DefaultScreen(d));
        x0 = std::max(x0, static_cast<double>(-frame->x));
        y0 = std::max(y0, static_cast<double>(-frame->y));
        x1 = std::min(x1, static_cast<double>(screenWidth - frame->x));
        y1 = std::min(y1, static_cast<double>(screenHeight - frame->y));
        const int left = static_cast<int>(std::floor(x0));
        const int top = static_cast<int>(std::floor(y0));
        const int width = static_cast<int>(std::floor(x1)) - left;
        const int height = static_cast<int>(std::floor(y1)) - top;
        if (width <= 0 || height <= 0) return std::nullopt;
        picture.reset(XGetImage(d, windowID, left, top, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap));
        const bool failed = connection->hadError();
        connection->clearErrors();
        if (failed || !picture) return std::nullopt;
    }
    if (picture->width <= 0 || picture->height <= 0 || !picture->data) return std::nullopt;
    // The part taken at the scale asked: a part cut at the window's or the screen's edge is
    // not stretched back to the size asked for the whole.
    const int width = outputSide(picture->width, askedWidth, configuration.outputWidth);
    const int height = outputSide(picture->height, askedHeight, configuration.outputHeight);
    if (picture->width == width && picture->height == height) {
        Image image;
        toRgba(picture.get(), image);
        return image;
    }
    // Converted into the buffer kept for it, then scaled into the picture handed out.
    std::lock_guard lock(convertedMutex);
    toRgba(picture.get(), converted);
    return scaled(converted, width, height);
}

}  // namespace lumivex
