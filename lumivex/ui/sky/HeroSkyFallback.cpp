#include "lumivex/ui/sky/HeroSkyFallback.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {
// Paints the aureole behind the moon: a radial gradient of the moon's ink.
class AureoleLayer final : public QWidget {
  public:
    AureoleLayer(QWidget* parent, const SkyInputs* inputs, std::function<Rect()> moon)
        : QWidget(parent), inputs_(inputs), moon_(std::move(moon)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const double aureole = std::clamp(double(inputs_->aureole), 0.0, 1.0);
        if (aureole <= 0) return;
        const Rect r = moon_();
        const double w = r.width();
        if (!(w > 0)) return;
        const QPointF centre(r.minX() + w / 2, r.minY() + r.height() / 2);
        const QColor ink = resolve(Theme::moonInk, appearanceOf(this));
        const QRect bounds =
            QRectF(centre.x() - 1.2 * w, centre.y() - 1.2 * w, 2.4 * w, 2.4 * w).toAlignedRect() &
            rect();
        const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
        const QSize pixels(int(std::ceil(bounds.width() * ratio)),
                           int(std::ceil(bounds.height() * ratio)));
        if (pixels.isEmpty()) return;
        // Drawn once per change and put at 1:1 on the sky's other frames: a large gradient
        // drawn anew on every frame would wake the raster engine's thread pool each time.
        const Drawn now{pixels, ratio, aureole, centre, w, ink.rgba()};
        if (!(now == drawn_) || image_.isNull()) {
            image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image_.setDevicePixelRatio(ratio);
            image_.fill(Qt::transparent);
            QPainter glow(&image_);
            glow.translate(-bounds.topLeft());
            paintGlow(glow, aureole, centre, w, ink);
            drawn_ = now;
        }
        QPainter p(this);
        p.drawImage(bounds.topLeft(), image_);
    }

  private:
    struct Drawn {
        QSize pixels;
        double ratio = 0;
        double aureole = 0;
        QPointF centre;
        double width = 0;
        QRgb ink = 0;
        bool operator==(const Drawn&) const = default;
    };

    static void paintGlow(QPainter& p, double aureole, QPointF centre, double w, QColor ink) {
        QRadialGradient g(centre, 0.95 * w);
        auto at = [&](double opacity) {
            QColor c = ink;
            c.setAlphaF(float(opacity));
            return c;
        };
        const double start = 0.5 / 0.95;
        g.setColorAt(0, at(aureole * 0.16));
        g.setColorAt(start, at(aureole * 0.16));
        g.setColorAt((start + 1) / 2, at(aureole * 0.04));
        g.setColorAt(1, at(0));
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(centre.x() - 1.2 * w, centre.y() - 1.2 * w, 2.4 * w, 2.4 * w), g);
    }

    Drawn drawn_;
    QImage image_;
    const SkyInputs* inputs_;
    std::function<Rect()> moon_;
};
}  // namespace

HeroSkyFallback::HeroSkyFallback(QWidget* parent)
    : QWidget(parent),
      backdrop_(new AmbientBackground(0, true, this)),
      aureoleLayer_(new AureoleLayer(this, &inputs_, [this] { return moonRect(); })),
      glyph_(new HeroSkyMoonGlyph(HeroSkyMoonState{}, 36, false, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    backdrop_->useHostBeat();
    place();
}

Rect HeroSkyFallback::moonRect() const {
    const Size view{double(width()), double(height())};
    return HeroSky::frameMoonRect(inputs_.moon, inputs_.pane, view, inputs_.open,
                                  inputs_.scene.pullBack);
}

bool HeroSkyFallback::nightForm() const {
    return HeroSky::pullBackNight(inputs_.scene.pullBack) >= 0.5f;
}

void HeroSkyFallback::push(const SkyInputs& inputs) {
    if (inputs_ == inputs) return;
    inputs_ = inputs;
    backdrop_->setDiurnal(!nightForm());
    glyph_->setReading(inputs.reading);
    glyph_->setNight(nightForm());
    place();
    aureoleLayer_->update();
}

void HeroSkyFallback::setHourSource(HourSource hour) {
    backdrop_->setHourSource(hour);
    glyph_->setHourSource(hour);
}

void HeroSkyFallback::place() {
    backdrop_->setGeometry(rect());
    aureoleLayer_->setGeometry(rect());
    const Rect r = moonRect();
    const double d = std::max(0.0, r.width());
    glyph_->setDiameter(d);
    const int side = CelestialCore::sideFor(d);
    const QPointF centre(r.minX() + r.width() / 2, r.minY() + r.height() / 2);
    glyph_->setGeometry(int(std::lround(centre.x() - side / 2.0)),
                        int(std::lround(centre.y() - side / 2.0)), side, side);
}

void HeroSkyFallback::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void HeroSkyFallback::paintEvent(QPaintEvent*) {}

}  // namespace lumivex::ui
