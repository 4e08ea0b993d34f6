#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"

namespace lumivex {

// One screen as the desktop lays it out, in points from the top left of the primary screen.
struct ScreenInfo {
    std::string id;
    Rect frame;
    // The frame less the panels and docks the desktop keeps for itself.
    Rect visibleFrame;
    bool builtIn = false;
    // Pixels per point.
    double scale = 1;

    bool operator==(const ScreenInfo&) const = default;
};

// The screens, the pointer and the desktop's motion preference.
class Displays {
  public:
    virtual ~Displays() = default;
    // Every screen, the main (primary) screen first.
    virtual std::vector<ScreenInfo> screens() const = 0;
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    virtual Point pointerLocation() const = 0;
    // The area a display notch takes on the screen, when it has one.
    virtual std::optional<Rect> notchArea(const std::string& screenId) const = 0;
    // The person asked the desktop for less motion.
    virtual bool reduceMotion() const = 0;
};

// Screens a test scripts.
class SimulatedDisplays final : public Displays {
  public:
    std::vector<ScreenInfo> screenList;
    Point pointer;
    bool reduceMotionOn = false;

    std::vector<ScreenInfo> screens() const override { return screenList; }
    std::optional<ScreenInfo> mainScreen() const override {
        if (screenList.empty()) return std::nullopt;
        return screenList.front();
    }
    Point pointerLocation() const override { return pointer; }
    std::optional<Rect> notchArea(const std::string&) const override { return std::nullopt; }
    bool reduceMotion() const override { return reduceMotionOn; }
};

}  // namespace lumivex
