#pragma once

namespace lumivex::Theme {

// The state of a view while it travels in or out, applied in this order: opacity, vertical
// offset `y` (points), blur radius `blur` (points, not opaque), scale about the centre.
struct Travel {
    double opacity = 1;
    double y = 0;
    double blur = 0;
    double scale = 1;

    bool operator==(const Travel&) const = default;
    static constexpr Travel identity() { return Travel{}; }
    // Each field a + (b − a) × t.
    static Travel lerp(const Travel& a, const Travel& b, double t);
};

// A cubic Bézier timing curve from (0, 0) to (1, 1) through two control points; the linear
// curve has them on the diagonal.
struct TimingCurve {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    bool operator==(const TimingCurve&) const = default;
    static constexpr TimingCurve linear() { return TimingCurve{0, 0, 1, 1}; }
    // The eased progress at a fraction of the duration; the fraction is held to 0…1.
    double progress(double fraction) const;
};

// A curve run over a duration (seconds); a zero duration is instant.
struct Timing {
    TimingCurve curve;
    double duration = 0;

    bool operator==(const Timing&) const = default;
    // The eased progress `elapsed` seconds after the start: 0 before it, 1 from the end on.
    double progressAt(double elapsed) const;
};

// One half of a transition. An insertion travels from `travel` to the identity, a removal from
// the identity to `travel`.
struct TravelAnimation {
    Travel travel;
    TimingCurve curve;
    double duration = 0;  // seconds
    double delay = 0;     // seconds

    bool operator==(const TravelAnimation&) const = default;
    // The view's state `elapsed` seconds after the animation was started (delay included).
    Travel stateAt(double elapsed, bool insertion) const;
};

// A transition is asymmetric: one animation for insertion, another for removal.
struct Transition {
    TravelAnimation insertion;
    TravelAnimation removal;

    bool operator==(const Transition&) const = default;
};

namespace Motion {
// Sheets entering and leaving.
Transition sheet(bool reduceMotion);
// Row `index` of a list entering `baseDelay` + index × 0.06 s after the list.
Transition line(int index, double baseDelay, bool reduceMotion);
// A title turning to a new text.
Transition titleTurn(bool reduceMotion);
// Home's launcher opening, closing and fading, and a mode being selected in it: ease-in-out over
// 0.28 s, 0.2 s under Reduce Motion.
Timing launcher(bool reduceMotion);
// Hover and focus highlights: ease-out over 0.12 s, at once under Reduce Motion.
Timing highlight(bool reduceMotion);
}  // namespace Motion

}  // namespace lumivex::Theme
