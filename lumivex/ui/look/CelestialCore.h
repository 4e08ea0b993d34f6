#pragma once

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

#include "lumivex/theme/Theme.h"

namespace lumivex::ui {

// The colours of the moon orb for a light level, worked out on every draw.
struct CelestialColors {
    std::uint32_t shade = 0;
    std::uint32_t lit = 0;
    double k = 1;           // dims halo and rim by day
    double haloInner = 0;   // opacity of the halo's first stop
    double haloMiddle = 0;  // opacity of its second stop
    double rim = 0;         // opacity of the rim
    bool operator==(const CelestialColors&) const = default;
};
CelestialColors celestialColors(Theme::Appearance appearance, double phase, double daylight,
                                double duskWarmth);

// The glowing moon orb: a soft halo, a shaded disc whose lit part follows `phase`, and a rim.
// The disc is `diameter` points wide and centred in the widget, which leaves room around it for
// the halo. Where the "celestial" shader function is missing the disc is its plain gradient.
class CelestialCore : public QWidget {
  public:
    // The four values that animate together.
    struct Light {
        double phase = 0;
        double tilt = 0;
        double lightY = 0;
        double presence = 1;
        bool operator==(const Light&) const = default;
    };

    explicit CelestialCore(QWidget* parent = nullptr);

    const Light& light() const { return light_; }
    void setLight(const Light& light);
    // Moves to `light` over `durationMs`, redrawing with the mixed values on every frame.
    void animateLight(const Light& light, int durationMs);

    double diameter() const { return diameter_; }
    void setDiameter(double diameter);
    void setTint(const Theme::ThemeColor& tint);
    void setDaylight(double daylight, double duskWarmth);
    double daylight() const { return daylight_; }
    double duskWarmth() const { return duskWarmth_; }

    // The widget side that holds a disc of `diameter` with its halo.
    static int sideFor(double diameter);
    QSize sizeHint() const override;

    // Draws the orb centred at `centre` (shared with the fallback sky, which paints it itself).
    static void paint(QPainter& painter, QPointF centre, double diameter, const Light& light,
                      const QColor& tint, Theme::Appearance appearance, double daylight,
                      double duskWarmth);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // What the kept image shows.
    struct Drawn {
        QSize pixels;
        double ratio = 0;
        double diameter = 0;
        Light light;
        QRgb tint = 0;
        Theme::Appearance appearance{};
        double daylight = 0;
        double duskWarmth = 0;
        bool operator==(const Drawn&) const = default;
    };

    Drawn drawn_;
    QImage image_;
    Light light_;
    Light from_;
    Light to_;
    double diameter_ = 36;
    Theme::ThemeColor tint_ = Theme::moonInk;
    double daylight_ = 0;
    double duskWarmth_ = 0;
    QVariantAnimation animation_;
};

}  // namespace lumivex::ui
