#pragma once

#include <QSize>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lumivex/theme/Theme.h"

namespace lumivex::screenshots {

// What a view is shown with.
struct Shot {
    QSize size{1440, 900};
    double hour = 12;
    Theme::Appearance appearance = Theme::Appearance::dark;
    bool reduceMotion = false;
    bool allowGl = true;  // false shows what a machine without GL sees
};

using MakeView = std::function<std::unique_ptr<QWidget>(const Shot&)>;

// The views the program can render, by name.
std::map<std::string, MakeView>& catalogue();

// Adds a view; a views/*.cpp file does this once, at start-up:
//     static const Registration home("home", [](const Shot& shot) { ... });
struct Registration {
    Registration(const std::string& name, MakeView make) { catalogue()[name] = std::move(make); }
};

}  // namespace lumivex::screenshots
