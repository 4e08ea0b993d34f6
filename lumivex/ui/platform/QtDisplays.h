#pragma once

#include <optional>
#include <string>

#include "lumivex/platform/ports/Displays.h"

class QScreen;

namespace lumivex::ui {

// The screens Qt knows, the pointer and the desktop's reduce-motion preference. Frames are in
// Qt's device-independent pixels, which are this system's points. No screen here has a notch.
class QtDisplays final : public Displays {
  public:
    // `configHome` is the folder the desktop's settings files live in; empty means the XDG
    // config folder of the user.
    explicit QtDisplays(std::string configHome = {});

    std::vector<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    Point pointerLocation() const override;
    std::optional<Rect> notchArea(const std::string& screenId) const override;
    // Read from the desktop's settings files each time, so a change applies without a restart.
    bool reduceMotion() const override;

    static ScreenInfo describe(const QScreen& screen);

  private:
    std::string configHome_;
};

// Whether a screen's output name is a laptop's own panel (embedded DisplayPort, LVDS or DSI).
bool isBuiltInOutputName(const std::string& name);

// The desktop's wish for less motion, from the texts of KDE's "kdeglobals" (an animation speed
// factor of 0 turns animations off) and GTK's "settings.ini" ("gtk-enable-animations" false).
// Either text may be empty.
bool reduceMotionFromSettings(const std::string& kdeGlobals, const std::string& gtkSettings);

}  // namespace lumivex::ui
