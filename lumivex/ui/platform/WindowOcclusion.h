#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>

namespace lumivex::ui {

// Whether a top-level window is wholly covered by other windows, as the X server tells it
// (visibility notifications on the window). A window on another workspace or minimised is
// unmapped and reported by Qt as not exposed; this tells the case Qt does not: mapped and
// exposed, yet nothing of it can be seen. Elsewhere than on X11 a window is never reported
// covered.
class WindowOcclusion final : public QObject, public QAbstractNativeEventFilter {
  public:
    // `changed` is called on the main thread whenever the answer changes.
    WindowOcclusion(QWindow* window, std::function<void()> changed, QObject* parent = nullptr);
    ~WindowOcclusion() override;

    // Asks the server for the window's visibility changes again (a window made anew since, or
    // shown again, has a new native window).
    void watch();
    bool covered() const { return covered_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    QPointer<QWindow> window_;
    std::function<void()> changed_;
    unsigned long watchedId_ = 0;
    bool covered_ = false;
};

}  // namespace lumivex::ui
