#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "lumivex/ui/sky/SkyInputs.h"
#include "lumivex/ui/sky/SkyRenderThread.h"
#include "lumivex/ui/sky/SkyState.h"

class QOffscreenSurface;
class QPainter;

namespace lumivex::ui {

// The ground the sky stands on before its first frame: its colours from zenith to horizon, at
// `exposure`.
void paintSkyGround(QPainter& painter, const QRect& rect, const HeroSky::Look& look,
                    float exposure);

// The sky drawn with GL: feeds the shader every frame at the sky's cadence (10 frames a second,
// 60 while a layout change settles, on request only while paused or under Reduce Motion). The
// drawable never exceeds 2,400,000 pixels; a larger view is drawn smaller and scaled up. Its
// timer runs only while the widget is shown: a hidden sky costs nothing.
//
// It draws in a GL context of its own, off-screen, on a render thread of its own, and paints each
// finished frame as an image: the window it stands in stays a plain one, composed without GL, and
// its thread only works out each frame's inputs and puts the finished image on the screen. The
// context is made a turn after the first paint, which shows the sky's ground meanwhile: neither
// the window's first frame nor its mapping, nor anything else on the window's thread (the guard's
// ticks, the door), waits for the GL driver or for a frame.
class HeroSkyGlSurface final : public QWidget {
  public:
    using LookProvider = std::function<HeroSky::Look()>;

    HeroSkyGlSurface(LookProvider lookProvider, const Clock& media, QWidget* parent = nullptr);
    // Takes up where an earlier surface of the same view left off (its values, seed and
    // settling).
    HeroSkyGlSurface(LookProvider lookProvider, SkyState state, QWidget* parent = nullptr);
    ~HeroSkyGlSurface() override;

    void setLookProvider(LookProvider provider) { lookProvider_ = std::move(provider); }
    // Called at every beat of the frame timer: what else moves in the window moves on the sky's
    // frames. Once the sky draws, it is called as the beat's frame comes back from the render
    // thread, so what moves and the sky reach the screen in one paint.
    void setFrameListener(std::function<void()> listener) { frameListener_ = std::move(listener); }
    // Called once, a turn later, when no context can be made or the program cannot be built in
    // it.
    void setFailureListener(std::function<void()> listener) {
        failureListener_ = std::move(listener);
    }
    // Pushes a host's values, in the order the reactions expect.
    void push(const SkyInputs& inputs, bool reduceMotion);
    // Asks for a new frame now (the look it is drawn in changed, the sky's clock moved), even
    // while the sky stands still.
    void redraw() { askForFrame(); }
    // Draws a frame now and waits for it (pictures and tests; the live sky never waits): false
    // when the sky has no renderer (yet).
    bool drawNow();

    const SkyState& state() const { return state_; }
    bool isTimerRunning() const { return timer_.isActive(); }
    int timerInterval() const { return timer_.interval(); }
    // Whether the context and the program are made and the sky draws with them (false before
    // its first paint, and for a turn after the context is made).
    bool hasRenderer() const { return drawing_; }
    // Whether a GL context of its own lives (or is being made).
    bool hasContext() const { return renderThread_ != nullptr; }
    // Whether the frames are drawn on a thread of their own (else on this one).
    bool drawsOnItsOwnThread() const;
    // Whether a frame asked for has yet to reach the screen: before the first frame, and while
    // one asked outside the sky's beat (a changed value, a new size, a redraw) or one of a
    // settle is being drawn.
    bool framePending() const { return !drawing_ || shownSerial_ < awaitedSerial_; }
    // How many frames have come back to be shown so far: a number that changes whenever the
    // screen is to show a new frame of the sky.
    std::uint64_t shownFrame() const { return shownSerial_; }
    // The buffers of the last frame asked for.
    const SkyBuffers& lastFrame() const { return lastFrame_; }
    // The pixels of the last frame drawn with GL and shown, upright, at the drawable's size
    // (none before the first).
    const QImage& lastImage() const { return frame_.drawn; }
    // The last frame as it is shown, at the widget's pixels (none before the first).
    const QImage& shownImage() const { return frame_.shown(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void setUp();
    void react(bool redraw);
    void syncCadence();
    // `beat`: at the frame timer's beat, which the screen need not wait for.
    void askForFrame(bool beat = false);
    void makeContext();
    void started(bool ok, bool software);
    // Works out the next frame's inputs and hands them to the render thread.
    void submitFrame(bool beat = false);
    // Takes the frame the render thread finished and puts it on the screen.
    void frameFinished();
    QSize fullPixels() const;

    LookProvider lookProvider_;
    std::function<void()> frameListener_;
    std::function<void()> failureListener_;
    SkyState state_;
    QTimer timer_;
    bool shown_ = false;  // between a show and a hide (minimised included)
    bool contextAsked_ = false;
    bool drawing_ = false;   // frames are drawn with GL
    bool software_ = false;  // by a software renderer, at a quarter of the area
    bool frameDue_ = true;   // a new frame is wanted, not merely the last one painted again
    bool beatDue_ = false;   // the frame listener waits for the beat's frame
    std::uint64_t askedSerial_ = 0;
    std::uint64_t shownSerial_ = 0;
    std::uint64_t awaitedSerial_ = 0;  // the last frame asked outside the beat
    QSize askedFull_;                  // the widget's pixels when the last frame was asked for
    std::unique_ptr<QOffscreenSurface> offscreen_;
    std::unique_ptr<SkyRenderThread> renderThread_;
    SkyFrameImage frame_;  // the frame on the screen
    SkyBuffers lastFrame_;
};

}  // namespace lumivex::ui
