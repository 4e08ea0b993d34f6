#pragma once

#include <QWidget>

#include "lumivex/ui/sky/AmbientBackground.h"
#include "lumivex/ui/sky/HeroSkyMoonGlyph.h"
#include "lumivex/ui/sky/SkyInputs.h"

namespace lumivex::ui {

// The sky where GL cannot draw it: the ambient backdrop, a faint aureole and the small moon.
// As Review pulls the moon back the backdrop stops following the hour and the moon turns to its
// night form (from half-way to night on). The backdrop drifts on the host's frames (beat()), so
// the painted sky keeps the sky's rate: one drawing of the window per frame.
class HeroSkyFallback : public QWidget {
  public:
    explicit HeroSkyFallback(QWidget* parent = nullptr);

    // One frame of the sky: the backdrop drifts on.
    void beat() { backdrop_->beat(); }

    void push(const SkyInputs& inputs);
    void setHourSource(HourSource hour);
    // The moon's rectangle in this widget's points.
    Rect moonRect() const;
    bool nightForm() const;
    AmbientBackground& backdrop() { return *backdrop_; }
    HeroSkyMoonGlyph& glyph() { return *glyph_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void place();

    SkyInputs inputs_;
    AmbientBackground* backdrop_;
    QWidget* aureoleLayer_;
    HeroSkyMoonGlyph* glyph_;
};

}  // namespace lumivex::ui
