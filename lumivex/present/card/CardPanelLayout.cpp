#include "lumivex/present/card/CardPanelLayout.h"

#include <cmath>

#include "lumivex/present/card/InterventionSurfaceState.h"

namespace lumivex::CardPanelLayout {

Rect initialFrame(const std::optional<ScreenInfo>& mainScreen,
                  const std::vector<ScreenInfo>& screens, double height) {
    Rect area(0, 0, 900, 700);
    if (mainScreen) {
        area = mainScreen->visibleFrame;
    } else if (!screens.empty()) {
        area = screens.front().visibleFrame;
    }
    const double width = InterventionSurfaceState::kPanelWidth;
    // Screen coordinates grow downward: the top edge is the area's minimum y.
    return Rect(area.maxX() - width - kInset, area.minY() + kInset, width, height);
}

std::optional<Rect> resized(const Rect& current, double height) {
    if (!(std::abs(current.height() - height) > kResizeSlack)) return std::nullopt;
    return Rect(current.minX(), current.minY(), current.width(), height);
}

}  // namespace lumivex::CardPanelLayout
