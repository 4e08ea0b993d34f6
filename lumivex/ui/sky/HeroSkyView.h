#pragma once

#include <QWidget>

#include "lumivex/platform/Clock.h"
#include "lumivex/ui/sky/SkyInputs.h"

namespace lumivex {
class UserDefaults;
}

namespace lumivex::ui {

class HeroSkyGlSurface;
class HeroSkyFallback;

// The sky a view stands on. Put it behind the view's content (as the lowest child, filling the
// view) and push the view's values with setInputs. It draws with GL where a context can run the
// sky and the user default "beta.heroSky" is not false; otherwise it shows the fallback. It takes
// no input and is hidden from accessibility.
class HeroSkyView : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        bool heroSkyEnabled = true;  // the user default "beta.heroSky"
        // Whether GL may be tried at all; when false the fallback is shown.
        bool allowGl = true;
        const Clock* media = nullptr;  // media time; the system clock when none
    };

    explicit HeroSkyView(QWidget* parent = nullptr);
    HeroSkyView(Options options, QWidget* parent = nullptr);

    // The user default "beta.heroSky" (true unless set to false).
    static bool heroSkyEnabled(const UserDefaults& defaults);

    void setInputs(const SkyInputs& inputs);
    const SkyInputs& inputs() const { return inputs_; }
    void setHourSource(HourSource hour);

    // Which form is shown.
    bool usesGl() const { return gl_ != nullptr; }
    HeroSkyGlSurface* glSurface() const { return gl_; }
    HeroSkyFallback* fallback() const { return fallback_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void pushAll();

    SkyInputs inputs_;
    HourSource hour_ = localHour;
    HeroSkyGlSurface* gl_ = nullptr;
    HeroSkyFallback* fallback_ = nullptr;
};

}  // namespace lumivex::ui
