#include "lumivex/present/door/DadiCoverage.h"

#include <algorithm>
#include <cstdio>

namespace lumivex::DadiCoverage {

Plan plan(const std::vector<std::string>& screens, const std::optional<std::string>& anchor,
          const std::optional<std::string>& pointer) {
    if (screens.empty()) return {};
    const auto onScreen = [&screens](const std::optional<std::string>& id) {
        return id && std::find(screens.begin(), screens.end(), *id) != screens.end();
    };
    Plan plan{screens, screens.front()};
    if (onScreen(anchor)) {
        plan.hero = anchor;
    } else if (onScreen(pointer)) {
        plan.hero = pointer;
    }
    return plan;
}

std::optional<ScreenInfo> screenAt(const std::vector<ScreenInfo>& screens, Point point,
                                   const std::optional<ScreenInfo>& mainScreen) {
    for (const auto& screen : screens) {
        const Rect& f = screen.frame;
        if (point.x >= f.minX() && point.x < f.maxX() && point.y >= f.minY() &&
            point.y < f.maxY()) {
            return screen;
        }
    }
    return mainScreen;
}

std::string frameText(const Rect& frame) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", frame.minX(), frame.minY(),
                  frame.width(), frame.height());
    return text;
}

}  // namespace lumivex::DadiCoverage
