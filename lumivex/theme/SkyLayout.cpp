#include "lumivex/theme/SkyLayout.h"

#include <algorithm>
#include <cmath>

namespace lumivex::HeroSky {
namespace {

// Not-a-number counts as 0.
double clamp01(double x) {
    return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
}
// At least 1, with not-a-number counting as 1.
double atLeastOne(double x) {
    return x >= 1 ? x : 1.0;
}

Rect lerp(const Rect& a, const Rect& b, double t) {
    return Rect{a.origin.x + (b.origin.x - a.origin.x) * t,
                a.origin.y + (b.origin.y - a.origin.y) * t,
                a.size.width + (b.size.width - a.size.width) * t,
                a.size.height + (b.size.height - a.size.height) * t};
}

Rect circle(double centreX, double centreY, double radius) {
    return Rect{centreX - radius, centreY - radius, 2 * radius, 2 * radius};
}

double closedMoonRadius(Size pane) {
    return std::clamp(0.14 * pane.height, 60.0, 136.0);
}

// The platform sans's line height per point of size.
constexpr double kSansLineHeight = 1.1934;

}  // namespace

Rect closedMoonRect(Size pane) {
    const double m = closedMoonRadius(pane);
    const double centreY = std::max(0.245 * pane.height, m + 26);
    return Rect{0.5 * pane.width - m, centreY - m, 2 * m, 2 * m};
}

Rect openMoonRect(Size pane, double leadingInset) {
    const double w = pane.width;
    const double h = pane.height;
    const double e = w - 300 - 40;
    double r = 0;
    double centreX = 0;
    if (leadingInset > 0) {
        r = std::max(0.0, std::min((e - 20) * 0.5, std::min(0.2 * w, 0.25 * h)));
        centreX = r + 20;
    } else {
        r = std::max(0.0, std::min(e / 1.86, std::min(0.22 * w, 0.25 * h)));
        centreX = 0.86 * r;
    }
    return circle(centreX, 0.47 * h, r);
}

Rect pulledBackMoonRect(Size pane) {
    const double r = 0.6 * closedMoonRadius(pane);
    const double centreY = std::max(0.165 * pane.height, r + 20);
    return circle(0.5 * pane.width, centreY, r);
}

Rect moonRect(Size pane, double open, double leadingInset, double pullBack) {
    const double o = clamp01(open);
    const double p = clamp01(pullBack);
    Rect r = closedMoonRect(pane);
    if (o <= 0 && p <= 0) return r;
    r = lerp(r, openMoonRect(pane, leadingInset), o);
    if (p > 0) r = lerp(r, pulledBackMoonRect(pane), p);
    return r;
}

Rect onboardingMoonFrame(Size pane, double progress, double settle) {
    const double p = clamp01(progress);
    const double u = 1 - p;
    const double w = pane.width;
    const double h = pane.height;
    const double centreX = 0.14 * w * u * u + 0.45 * w * 2 * p * u + 0.72 * w * p * p;
    const double centreY = 0.2 * h * u * u + 0.12 * h * 2 * p * u + 0.16 * h * p * p;
    const Rect travel{centreX - 48, centreY - 48, 96, 96};
    return lerp(travel, closedMoonRect(pane), clamp01(settle));
}

Rect onboardingMoonClear(const Rect& moon, const Rect& content, Size pane, double gap) {
    // Within `gap` of the content counts as on it, so that the moon moved off it lands where it
    // would have stood anyway: no jump as it comes near.
    const Rect near{content.minX() - gap, content.minY() - gap, content.width() + 2 * gap,
                    content.height() + 2 * gap};
    const Rect overlap = moon.intersection(near);
    if (!(overlap.width() > 0) || !(overlap.height() > 0)) return moon;
    Rect clear = moon.standardized();
    const double w = clear.width();
    const bool left = clear.minX() + w / 2 < content.minX() + content.width() / 2;
    // Clamped rather than moved across: as the moon travels between steps it slides along the
    // content's edge, never jumping.
    if (left && content.minX() - gap - w >= gap) {
        clear.origin.x = std::min(clear.origin.x, content.minX() - gap - w);
        return clear;
    }
    if (!left && content.maxX() + gap + w <= pane.width - gap) {
        clear.origin.x = std::max(clear.origin.x, content.maxX() + gap);
        return clear;
    }
    clear.origin.y = std::min(clear.origin.y, content.minY() - gap - clear.height());
    return clear;
}

bool onboardingMoonNeedsBand(double paneWidth, double stepWidth, double moonSide, double gap) {
    return (paneWidth - stepWidth) / 2 < moonSide + 2 * gap;
}

Rect onboardingMoonInBand(const Rect& moon, Size pane, double gap) {
    Rect placed = moon.standardized();
    const double furthest = std::max(gap, pane.width / 2 - gap - placed.width());
    placed.origin.x = std::clamp(placed.origin.x, gap, furthest);
    placed.origin.y = gap;
    return placed;
}

ReviewLineHeights ReviewLineHeights::standard() {
    return ReviewLineHeights{30 * kSansLineHeight, 13 * kSansLineHeight, 12 * kSansLineHeight,
                             11 * kSansLineHeight, 12 * kSansLineHeight};
}

ReviewGrid reviewGrid(Size pane, const ReviewLineHeights& lines) {
    ReviewGrid g;
    g.lines = lines;
    const double w = atLeastOne(pane.width);
    const double h = atLeastOne(pane.height);
    const double top = 0.265 * h;
    const double room = std::max(0.915 * h - top, 160.0);
    // Home's corner buttons stand in the pane's bottom corners, 34 + 44 pt in from each side: the
    // card keeps clear of them, 8 pt apart, where the pane is narrow enough to bring it there.
    const double sheetWidth =
        std::clamp(std::min(0.82 * w, w - 2 * (kCornerReach + 8)), 520.0, 1180.0);

    g.compact = room < 560;
    g.snug = g.compact ? 8 : 12;
    g.step = g.compact ? 12 : 20;
    g.zone = g.compact ? 20 : 32;
    g.major = g.compact ? 32 : 52;

    const double m = std::min(room, sheetWidth);
    g.inset = 4 * std::ceil(std::max(g.zone, 0.0369 * m + 8) / 4);
    const double r =
        std::min(std::max(sheetWidth - 2 * g.inset - 2 * g.zone, 1.0) * 0.36 / 29, 0.011 * h);
    const double d = 0.004 * h;
    g.stripRadius = r;
    g.dotRadius = d;

    const double header = lines.title30Semibold + 8 + lines.body13;
    const double caption = lines.caption12Medium + 5.5;
    const double fixed = g.inset + header + g.zone + caption + g.step + 2 * r + g.major + g.zone +
                         lines.small11 + g.step + lines.body13 + g.step + 2 * d + g.inset;
    const double fixedWithInsight = fixed + g.step + lines.body13;

    const double free = room - fixedWithInsight;
    const bool insight = free >= 132;
    const double plot = insight ? std::min(free, 420.0) : std::clamp(room - fixed, 110.0, 420.0);
    const double sheetHeight = plot + (insight ? fixedWithInsight : fixed);
    g.sheet =
        Rect{(w - sheetWidth) * 0.5, top + (room - sheetHeight) * 0.5, sheetWidth, sheetHeight};

    g.margin = g.sheet.minX() + g.inset;
    g.rightMargin = g.sheet.maxX() - g.inset;
    g.gutter = g.zone;
    g.plotLeft = g.margin + g.zone;

    g.headerTop = g.sheet.minY() + g.inset;
    g.captionTop = g.headerTop + header + g.zone;
    g.stripCentre = g.captionTop + caption + g.step + r;
    g.chartTop = g.captionTop + caption + g.step + 2 * r + g.major;
    g.base = g.chartTop + plot;
    g.dateCentre = g.base + g.zone + 0.5 * lines.small11;
    if (insight) {
        g.insightTop = g.base + g.zone + lines.small11 + g.step;
        g.legendTop = *g.insightTop + lines.body13 + g.step;
    } else {
        g.legendTop = g.base + g.zone + lines.small11 + g.step;
    }
    g.dotsCentre = g.legendTop + g.step + lines.body13 + d;
    return g;
}

std::int64_t ReviewGrid::barCeiling(std::int64_t peak) const {
    const double held = static_cast<double>(std::clamp<std::int64_t>(peak, 0, kMaxBarPeak));
    const double h = base - chartTop;
    const double b = zone + lines.axis12Semibold;
    const double c = h > 1 ? std::ceil(h / std::max(h - b, 0.4 * h) * held)
                           : std::ceil(1 / std::max(1 - b, 0.4) * held);
    // At most 2.5 × kMaxBarPeak, so it fits; not-a-number (a plot of no size) counts as 0.
    const auto whole = std::isnan(c) ? std::int64_t{0} : static_cast<std::int64_t>(c);
    const std::int64_t even = whole % 2 == 0 ? whole : whole + 1;
    return std::max<std::int64_t>(even, 2);
}

std::int64_t barPeak(float firstLane) {
    if (!(firstLane > 0)) return 0;
    if (firstLane >= static_cast<float>(ReviewGrid::kMaxBarPeak)) return ReviewGrid::kMaxBarPeak;
    return static_cast<std::int64_t>(firstLane);
}

std::vector<Float4> packShelters(const std::vector<Rect>& shelters, Size view, double padding) {
    const double w = view.width;
    const double h = view.height;
    if (!(w > 0) || !(h > 0)) return {};
    const Rect bounds{0, 0, w, h};
    std::vector<Rect> kept;
    for (const auto& shelter : shelters) {
        const Rect s = shelter.standardized();
        const Rect grown{s.origin.x - padding, s.origin.y - padding, s.size.width + 2 * padding,
                         s.size.height + 2 * padding};
        const Rect cut = grown.standardized().intersection(bounds);
        if (cut.size.width > 0 && cut.size.height > 0) kept.push_back(cut);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Rect& a, const Rect& b) {
        return a.size.width * a.size.height > b.size.width * b.size.height;
    });
    std::vector<Float4> out;
    for (std::size_t i = 0; i < kept.size() && i < 4; ++i) {
        const Rect& r = kept[i];
        out.push_back({static_cast<float>(r.minX() / w), static_cast<float>(r.minY() / h),
                       static_cast<float>(r.maxX() / w), static_cast<float>(r.maxY() / h)});
    }
    return out;
}

Size cappedDrawableSize(Size points, double scale, double cap) {
    const double w = points.width * scale;
    const double h = points.height * scale;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        return Size{atLeastOne(std::isfinite(w) ? w : 1), atLeastOne(std::isfinite(h) ? h : 1)};
    }
    const double f = (cap > 0 && w * h > cap) ? std::sqrt(cap / (w * h)) : 1.0;
    return Size{std::max(std::round(w * f), 1.0), std::max(std::round(h * f), 1.0)};
}

Float4 skyForm(const Rect& rect, Size view) {
    const double w = atLeastOne(view.width);
    const double h = atLeastOne(view.height);
    const double centreX = (rect.minX() + rect.maxX()) * 0.5;
    const double centreY = (rect.minY() + rect.maxY()) * 0.5;
    return {static_cast<float>(centreX / w), static_cast<float>(centreY / h),
            static_cast<float>(rect.width() * 0.5 / h),
            static_cast<float>(rect.height() * 0.5 / h)};
}

}  // namespace lumivex::HeroSky
