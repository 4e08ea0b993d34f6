#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/FocusWording.h"
#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomePort.h"
#include "lumivex/theme/NurtureMoon.h"
#include "lumivex/theme/Symbol.h"
#include "lumivex/theme/Theme.h"

// What Home shows, as pure functions of its state: the geometry of the column, the colour
// scheme, the status line, the banners, the guard dot and the build identity.
namespace lumivex::home {

// Safe-area insets in points.
struct Insets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    bool operator==(const Insets&) const = default;
};

struct ColumnGeometry {
    double moonBottom = 0;  // from the top of the safe area to the bottom of the closed moon
    Insets insets;
    Size paneSize;
    bool operator==(const ColumnGeometry&) const = default;
};

// The column's geometry for a view of `size` inside its safe area with `insets`.
ColumnGeometry columnGeometry(Size size, Insets insets);
// How far Home's texts have grown: 0 up to a 560 pt pane, 1 from 1004 pt.
double textScale(double paneWidth);
// The moon's rectangle in the whole Home area, open or closed, as the moon's hit target lays it.
Rect moonTargetRect(Size area, const Insets& insets, bool open);

// Light above the 0.19 horizon luminance when the drawn sky is on; the night look while Review
// shows; dark without the drawn sky.
Theme::Appearance colourScheme(bool skyDrawn, double hour, bool review);

FocusWording wording(const HomeState& state);
// Whether a text fits the place the view has for it.
using LineFits = std::function<bool(const std::string& text)>;
// The status line at `at`: the door waiting for an answer, a grant's or hold's countdown, the
// Focus readout, the clock with the running label, else the rest line. An Always on line that
// does not `fit` names the categories that do and says how many more Always on holds.
std::string statusLineText(const HomeState& state, const NotchCountdownSource& countdowns, Date at,
                           const Localizer& localizer, const Calendar& calendar,
                           const LineFits& fits = {});
// The Always on line within `fits`: the whole line when it fits; else as many of the category
// names as fit, then how many more (the other categories and the exact rules).
std::string alwaysOnLineWithin(const HomeState& state, const LineFits& fits,
                               const Localizer& localizer);
// Whether the status line shows a time and so is redrawn every second.
bool statusLineTicks(const HomeState& state);

// The notice banners, in the order they stack.
enum class BannerKind {
    accessibility,
    notice,
    lostAccess,
    health,
    capability,
    intentionalUse,
    holds
};
enum class BannerTone { quiet, calm, warning };
enum class BannerActionKind {
    allowAccessibility,
    dismissNotice,
    dismissSettingsWarning,
    recoverAccess,
    reviewAccess,
    endContinue
};

struct BannerAction {
    BannerActionKind kind = BannerActionKind::dismissNotice;
    std::string title;
    std::optional<PermissionCapability> capability;  // for recoverAccess
    bool operator==(const BannerAction&) const = default;
};

struct Banner {
    BannerKind kind = BannerKind::notice;
    std::string text;  // plain text; may come from data
    Symbol symbol;
    BannerTone tone = BannerTone::warning;
    std::vector<BannerAction> actions;
    bool operator==(const Banner&) const = default;
};

std::vector<Banner> banners(const HomeState& state, bool accessibilityTrusted,
                            const Localizer& localizer, const Calendar& calendar);

// The small dot on the Rules corner.
struct GuardDot {
    bool armed = false;
    // moveCore at full strength while a Focus watches, at 0.45 for Always on alone; textTer
    // when nothing is armed.
    enum class Ink { watching, alwaysOn, unarmed } ink = Ink::unarmed;
    bool breathing = false;
    bool operator==(const GuardDot&) const = default;
};
GuardDot guardDot(const HomeState& state, bool reduceMotion, bool skyPaused);

// "1.4.2 · 3f2c1ab", with "?" for a missing value.
std::string buildIdentity(const std::optional<std::string>& version,
                          const std::optional<std::string>& commit);

// The moon's words.
std::string moonHint(const Localizer& localizer);  // "Click the moon to choose a Focus"
std::string moonLitLine(const NurtureMoon::Reading& shown, const Localizer& localizer);
std::string recordExplanation(const NurtureMoon::Reading& shown, const Localizer& localizer);
std::string recordCaption(const NurtureMoon::Reading& shown, const Localizer& localizer);
std::string moonRule(const Localizer& localizer);

}  // namespace lumivex::home
