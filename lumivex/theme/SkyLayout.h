#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/theme/SkyLook.h"

// Where things sit in the sky, in points from the top-left corner of the view that lays them
// out. Pure functions shared by the sky, Home, Onboarding and Review.
namespace lumivex::HeroSky {

// The moon of Home at rest.
Rect closedMoonRect(Size pane);
// The moon while the Focus launcher is open. Only the sign of the leading inset matters: a
// positive one puts the moon's left edge 20 pt from the pane's edge. The radius never goes
// below 0, however narrow the pane.
Rect openMoonRect(Size pane, double leadingInset);
// The moon pulled back into the sky for Review.
Rect pulledBackMoonRect(Size pane);
// Any mix of rest, open (0…1) and pulled back (0…1).
Rect moonRect(Size pane, double open, double leadingInset, double pullBack);
// Onboarding's small moon travelling over the steps (progress 0…1) and settling where Home
// shows it (settle 0…1).
Rect onboardingMoonFrame(Size pane, double progress, double settle);
// The onboarding moon kept off the step's `content` (both in the pane's coordinates): where it
// comes within `gap` of the content, it stands beside it, in the side margin nearer its centre,
// when that margin holds it `gap` apart from both the content and the pane's edge; else above the
// content, `gap` apart, going up with it as the step scrolls. A moon clear of the content stays
// where it is.
Rect onboardingMoonClear(const Rect& moon, const Rect& content, Size pane, double gap = 16);
// Whether a pane this wide leaves no side margin that holds the onboarding moon `gap` apart from
// a step at most `stepWidth` wide, centred.
bool onboardingMoonNeedsBand(double paneWidth, double stepWidth, double moonSide = 96,
                             double gap = 16);
// The onboarding moon in a band of its own at the top of such a pane: `gap` below the top edge,
// along its path across, but held in the left half, `gap` short of the middle, so it stays whole
// in the pane and on one side as the steps go by.
Rect onboardingMoonInBand(const Rect& moon, Size pane, double gap = 16);

// The line heights (ascender − descender + leading) of the system fonts Review's card is laid
// out with. standard() holds the platform sans's proportions; the views pass their own measured
// fonts.
struct ReviewLineHeights {
    double title30Semibold = 0;
    double body13 = 0;
    double caption12Medium = 0;
    double small11 = 0;
    double axis12Semibold = 0;

    bool operator==(const ReviewLineHeights&) const = default;
    static ReviewLineHeights standard();
};

// The layout of Review's chart card for one pane.
struct ReviewGrid {
    // Fixed spacings and those with a compact and a full value.
    double hair = 4;
    double tight = 8;
    double snug = 12;
    double step = 20;
    double zone = 32;
    double major = 52;
    bool compact = false;

    Rect sheet;
    double inset = 0;
    double margin = 0;
    double rightMargin = 0;
    double gutter = 0;
    double plotLeft = 0;
    double headerTop = 0;
    double captionTop = 0;
    double stripCentre = 0;
    double stripRadius = 0;
    double chartTop = 0;
    double base = 0;
    double dateCentre = 0;
    std::optional<double> insightTop;  // none when the card has no room for the insight line
    double legendTop = 0;
    double dotsCentre = 0;
    double dotRadius = 0;

    ReviewLineHeights lines;  // the fonts the card was laid out with

    // A bar peak no larger than this reaches the axis; larger ones are held to it.
    static constexpr std::int64_t kMaxBarPeak = 1'000'000'000;
    // The top value of the bar axis for the largest bar: even, at least 2. A negative peak
    // counts as 0.
    std::int64_t barCeiling(std::int64_t peak) const;
};

// How far Home's corner buttons reach in from the pane's sides: 34 pt of inset and 44 of button.
inline constexpr double kCornerReach = 34 + 44;
ReviewGrid reviewGrid(Size pane, const ReviewLineHeights& lines = ReviewLineHeights::standard());

// A bar height as the whole, non-negative peak the axis takes: not a number and negative give
// 0, large values are held to ReviewGrid::kMaxBarPeak.
std::int64_t barPeak(float firstLane);

// Panels the clouds and glow keep off: each grown by `padding`, cut to the view, the four largest
// as (min x ÷ W, min y ÷ H, max x ÷ W, max y ÷ H). Empty when the view has no area.
std::vector<Float4> packShelters(const std::vector<Rect>& shelters, Size view, double padding);

// The drawable size in pixels of a view of `points` at `scale`, scaled down to at most `cap`
// pixels, each side at least 1.
Size cappedDrawableSize(Size points, double scale, double cap);
inline constexpr double kSkyPixelCap = 2'400'000;

// A rectangle in sky form: (centre x ÷ W, centre y ÷ H, half width ÷ H, half height ÷ H), W and
// H the view's width and height, each at least 1.
Float4 skyForm(const Rect& rect, Size view);

}  // namespace lumivex::HeroSky
