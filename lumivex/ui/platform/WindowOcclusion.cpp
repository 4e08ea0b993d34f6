#include "lumivex/ui/platform/WindowOcclusion.h"

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef LUMIVEX_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace lumivex::ui {

#ifdef LUMIVEX_XCB
namespace {
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
}  // namespace
#endif

WindowOcclusion::WindowOcclusion(QWindow* window, std::function<void()> changed, QObject* parent)
    : QObject(parent), window_(window), changed_(std::move(changed)) {
#ifdef LUMIVEX_XCB
    if (x11Connection()) QCoreApplication::instance()->installNativeEventFilter(this);
#endif
    watch();
}

WindowOcclusion::~WindowOcclusion() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void WindowOcclusion::watch() {
#ifdef LUMIVEX_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window_ || !window_->handle()) return;
    const auto id = static_cast<xcb_window_t>(window_->winId());
    if (id == watchedId_) return;
    // Added to the events Qt already asks for, never in their place.
    const auto cookie = xcb_get_window_attributes(connection, id);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, cookie, nullptr);
    if (!attributes) return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    watchedId_ = id;
    if (covered_) {
        covered_ = false;  // a new window is told afresh
        if (changed_) changed_();
    }
#endif
}

bool WindowOcclusion::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef LUMIVEX_XCB
    if (eventType != "xcb_generic_event_t" || !message || watchedId_ == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window != watchedId_) return false;
    const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (covered != covered_) {
        covered_ = covered;
        if (changed_) changed_();
    }
#else
    static_cast<void>(eventType);
    static_cast<void>(message);
#endif
    return false;
}

}  // namespace lumivex::ui
