#pragma once

#include "lumivex/present/home/HomePort.h"

namespace lumivex::home {

// Where Home stands: the app's state as last published and what the person and the window did.
// The Home model writes it; the parts Home is made of (the moon, the motion) read it.
struct HomeSituation {
    HomeState state;
    bool reduceMotion = false;
    bool review = false;
    bool rulesOpen = false;
    bool launcherOpen = false;
    // The launcher has been opened at least once, ever.
    bool launcherOpened = false;
    bool windowVisible = false;
    bool appActive = true;
};

}  // namespace lumivex::home
