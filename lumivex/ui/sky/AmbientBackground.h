#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>

#include "lumivex/theme/Theme.h"
#include "lumivex/ui/sky/SkyInputs.h"
#include "lumivex/ui/sky/SoftScaler.h"

namespace lumivex::ui {

// The eleven inputs of the "ambient" function, in its order.
struct AmbientArguments {
    float width = 0;
    float height = 0;
    float time = 0;
    float energy = 0;
    std::array<std::array<float, 3>, 4> grounds{};  // linear RGB
    float tone = 0;
    float nightness = 0;
    float reduceMotion = 0;
    float duskWarmth = 0;
    bool operator==(const AmbientArguments&) const = default;
};

// The arguments of one frame: from the hour's band when `diurnal`, else from the fixed palette of
// the appearance. The band's daylight is not passed.
AmbientArguments ambientArguments(double width, double height, double time, double hour,
                                  double energy, bool diurnal, Theme::Appearance appearance,
                                  bool reduceMotion);
// Shader time now: seconds since the start of 2001, wrapped every hour.
double ambientTime(double unixSeconds);

// Paints one frame of the backdrop into `target` (the "ambient" function painted, or the plain
// ink900 fill where it is missing). The field is soft, so it is painted small and scaled up.
void paintAmbient(QPainter& painter, const QRect& target, const AmbientArguments& arguments,
                  Theme::Appearance appearance);

// The backdrop's frames as one view paints them: the field painted small and scaled up once per
// change of its arguments, then put at 1:1, so a repaint of part of the view (a control over
// it) or of a frame that did not move costs a copy. No painting of a frame wakes the raster
// engine's thread pool.
class AmbientFrame {
  public:
    void paint(QPainter& painter, const QRect& target, const AmbientArguments& arguments,
               Theme::Appearance appearance);

  private:
    AmbientArguments drawn_;
    QImage field_;
    QImage shown_;
    SoftScaler scaler_;
};

// The animated backdrop: four ground colours that follow the hour (or the appearance's fixed
// palette) and drift while the window is active, at most ten times a second. With Reduce Motion
// or an inactive window it stands still until something it depends on changes.
class AmbientBackground : public QWidget {
  public:
    AmbientBackground(double energy, bool diurnal, QWidget* parent = nullptr);

    void setEnergy(double energy);
    void setDiurnal(bool diurnal);
    void setHourSource(HourSource hour);
    // Whether it drifts now (shown, in an active window, without Reduce Motion).
    bool isAnimating() const { return drifting_; }
    // Beats from the host instead of a timer of its own: the host calls beat() at its frames, so
    // the backdrop and what moves over it are drawn in one pass, not on two clocks.
    void useHostBeat();
    // One frame of the drift, drawn when it drifts (with the host's beat only).
    void beat();
    // Whether its own timer runs (never with the host's beat).
    bool ownTimerRunning() const { return timer_.isActive(); }
    // The arguments of the frame drawn now.
    AmbientArguments currentArguments() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void syncTimer();

    double energy_;
    bool diurnal_;
    HourSource hour_ = localHour;
    double stillTime_;
    bool drifting_ = false;
    bool hostBeat_ = false;
    QTimer timer_;
    AmbientFrame frame_;
};

}  // namespace lumivex::ui
