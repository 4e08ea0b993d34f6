#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "lumivex/ui/sky/SkyInputs.h"
#include "lumivex/ui/sky/SkyState.h"
#include "lumivex/ui/sky/SoftScaler.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QPainter;

namespace lumivex::ui {

class SkyGlRenderer;

// The ground the sky stands on before its first frame: its colours from zenith to horizon, at
// `exposure`.
void paintSkyGround(QPainter& painter, const QRect& rect, const HeroSky::Look& look,
                    float exposure);

// The sky drawn with GL: feeds the shader every frame at the sky's cadence (10 frames a second,
// 60 while a layout change settles, on request only while paused or under Reduce Motion). The
// drawable never exceeds 2,400,000 pixels; a larger view is drawn smaller and scaled up. Its
// timer runs only while the widget is shown: a hidden sky costs nothing.
//
// It draws in a GL context of its own, off-screen, and paints each frame as an image: the window
// it stands in stays a plain one, composed without GL. The context is made a turn after the
// first paint, which shows the sky's ground meanwhile: neither the window's first frame nor its
// mapping waits for the GL driver.
class HeroSkyGlSurface final : public QWidget {
  public:
    using LookProvider = std::function<HeroSky::Look()>;

    HeroSkyGlSurface(LookProvider lookProvider, const Clock& media, QWidget* parent = nullptr);
    // Takes up where an earlier surface of the same view left off (its values, seed and
    // settling).
    HeroSkyGlSurface(LookProvider lookProvider, SkyState state, QWidget* parent = nullptr);
    ~HeroSkyGlSurface() override;

    void setLookProvider(LookProvider provider) { lookProvider_ = std::move(provider); }
    // Called at every beat of the frame timer, just before the frame is asked for: what else
    // moves in the window moves on the sky's frames.
    void setFrameListener(std::function<void()> listener) { frameListener_ = std::move(listener); }
    // Called once, a turn later, when no context can be made or the program cannot be built in
    // it.
    void setFailureListener(std::function<void()> listener) {
        failureListener_ = std::move(listener);
    }
    // Pushes a host's values, in the order the reactions expect.
    void push(const SkyInputs& inputs, bool reduceMotion);
    // Asks for a new frame now (the look it is drawn in changed), even while the sky stands
    // still.
    void redraw() { askForFrame(); }

    const SkyState& state() const { return state_; }
    bool isTimerRunning() const { return timer_.isActive(); }
    int timerInterval() const { return timer_.interval(); }
    // Whether GL objects could be made in this widget's context and it draws with them (false
    // before its first paint, and for a turn after the context is made).
    bool hasRenderer() const { return renderer_ != nullptr && drawing_; }
    // Whether a GL context of its own lives.
    bool hasContext() const { return context_ != nullptr; }
    // The buffers of the last frame drawn.
    const SkyBuffers& lastFrame() const { return lastFrame_; }
    // The pixels of the last frame drawn with GL, upright, at the drawable's size (none before
    // the first).
    const QImage& lastImage() const { return image_; }
    // The last frame as it is shown, at the widget's pixels (none before the first).
    const QImage& shownImage() const { return scaled_.isNull() ? image_ : scaled_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void setUp();
    void react(bool redraw);
    void syncCadence();
    void askForFrame();
    void makeContext();
    // Draws lastFrame_ at `pixels` and reads it into image_.
    bool drawImage(QSize pixels);

    LookProvider lookProvider_;
    std::function<void()> frameListener_;
    std::function<void()> failureListener_;
    SkyState state_;
    QTimer timer_;
    bool shown_ = false;  // between a show and a hide (minimised included)
    bool contextAsked_ = false;
    bool drawing_ = false;  // frames are drawn with GL
    bool frameDue_ = true;  // a new frame is wanted, not merely the last one painted again
    std::unique_ptr<QOffscreenSurface> offscreen_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<SkyGlRenderer> renderer_;
    std::unique_ptr<QOpenGLFramebufferObject> target_;
    QImage image_;
    QImage scaled_;  // image_ scaled up to the widget's pixels, when drawn smaller
    SoftScaler scaler_;
    SkyBuffers lastFrame_;
};

}  // namespace lumivex::ui
