#pragma once

#include <QOpenGLWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "lumivex/ui/sky/SkyInputs.h"
#include "lumivex/ui/sky/SkyState.h"

class QOpenGLFramebufferObject;

namespace lumivex::ui {

class SkyGlRenderer;

// The sky drawn with GL: feeds the shader every frame at the sky's cadence (10 frames a second,
// 60 while a layout change settles, on request only while paused or under Reduce Motion). The
// drawable never exceeds 2,400,000 pixels; a larger view is drawn smaller and scaled up. Its
// timer runs only while the widget is shown: a hidden sky costs nothing.
class HeroSkyGlSurface final : public QOpenGLWidget {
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
    // Called once, a turn later, when the program cannot be built in this widget's context.
    void setFailureListener(std::function<void()> listener) {
        failureListener_ = std::move(listener);
    }
    // Pushes a host's values, in the order the reactions expect.
    void push(const SkyInputs& inputs, bool reduceMotion);

    const SkyState& state() const { return state_; }
    bool isTimerRunning() const { return timer_.isActive(); }
    int timerInterval() const { return timer_.interval(); }
    // Whether GL objects could be made in this widget's context (false before it was shown).
    bool hasRenderer() const { return renderer_ != nullptr; }
    // The buffers of the last frame drawn.
    const SkyBuffers& lastFrame() const { return lastFrame_; }

  protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void setUp();
    void react(bool redraw);
    void syncCadence();

    LookProvider lookProvider_;
    std::function<void()> frameListener_;
    std::function<void()> failureListener_;
    SkyState state_;
    QTimer timer_;
    bool shown_ = false;  // between a show and a hide (minimised included)
    std::unique_ptr<SkyGlRenderer> renderer_;
    std::unique_ptr<QOpenGLFramebufferObject> capped_;
    SkyBuffers lastFrame_;
};

}  // namespace lumivex::ui
