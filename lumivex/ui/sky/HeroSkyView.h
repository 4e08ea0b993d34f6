#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "lumivex/platform/time/Clock.h"
#include "lumivex/ui/sky/SkyInputs.h"
#include "lumivex/ui/sky/SkyState.h"

namespace lumivex {
class UserDefaults;
}

namespace lumivex::ui {

class HeroSkyGlSurface;
class HeroSkyFallback;

// The sky a view stands on. Put it behind the view's content (as the lowest child, filling the
// view) and push the view's values with setInputs. It draws with GL where a context can run the
// sky and the setting `AppSettings::heroSky` is not false; otherwise it shows the fallback. It
// takes no input and is hidden from accessibility. The GL surface exists only while the view is
// shown: hiding the view (closing or minimising its window) releases it and everything it drew
// with; showing the view again makes it anew where the last one left off.
class HeroSkyView : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        bool heroSkyEnabled = true;  // the setting `AppSettings::heroSky`
        // Whether GL may be tried at all; when false the fallback is shown.
        bool allowGl = true;
        const Clock* media = nullptr;  // media time; the system clock when none
        // The GL sky is first drawn a frame after the view's first paint, at every showing, so
        // what stands over it (the door's card, Home's column) reaches the screen without waiting
        // for the sky's program, which a software renderer takes a good while to build.
        bool arriveAFrameLater = false;
    };

    explicit HeroSkyView(QWidget* parent = nullptr);
    HeroSkyView(Options options, QWidget* parent = nullptr);

    // The setting `AppSettings::heroSky` (true unless set to false).
    static bool heroSkyEnabled(const UserDefaults& defaults);

    void setInputs(const SkyInputs& inputs);
    const SkyInputs& inputs() const { return inputs_; }
    void setHourSource(HourSource hour);

    // Which form is shown.
    bool usesGl() const { return glWanted_; }
    // The GL surface while the view is shown (none while hidden or in the fallback).
    HeroSkyGlSurface* glSurface() const;
    HeroSkyFallback* fallback() const { return fallback_; }

    // Called on every frame of the sky while it runs (10 a second at rest, 60 while a change
    // settles with the GL sky, none while it stands still or is hidden): what breathes over the
    // sky moves on these beats rather than on timers of its own. The painted sky drifts on the
    // same frames.
    void setFrameListener(std::function<void()> listener);
    // Whether frames are being given, and how far apart (ms), for tests.
    bool framesRunning() const;
    int frameInterval() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void pushAll();
    void makeSurface(bool showNow);
    void releaseSurface();
    void useFallback();
    void syncFallbackFrames();

    Options options_;
    SkyInputs inputs_;
    HourSource hour_ = localHour;
    bool glWanted_ = false;
    bool shown_ = false;                 // between a show and a hide (a minimise is a hide)
    bool waitingForFirstPaint_ = false;  // the surface is held back until the view has painted
    QPointer<HeroSkyGlSurface> gl_;
    std::optional<SkyState> kept_;  // the last surface's state while none is made
    HeroSkyFallback* fallback_ = nullptr;
    std::function<void()> frameListener_;
    QTimer fallbackFrames_;  // the fallback's frames: its drift and the frame listener
};

}  // namespace lumivex::ui
