#include "lumivex/present/home/HomeMotion.h"

namespace lumivex::home {

namespace motion {

Timing reviewSwap(bool showing, bool reduceMotion) {
    if (reduceMotion) return {curves::easeInOut, 0.2, 0};
    return {curves::easeOut, 0.35, showing ? 0.25 : 0};
}

Timing hintSwap(bool reduceMotion) {
    return {curves::easeOut, reduceMotion ? 0 : 0.18, 0};
}

Timing cornersAppear(bool reduceMotion) {
    if (reduceMotion) return {curves::easeInOut, 0.2, 0};
    return {curves::settle, 0.7, 0};
}

Timing hologramPan(bool reduceMotion) {
    return {curves::easeOut, reduceMotion ? 0 : 0.5, 0};
}

Timing launcher(bool reduceMotion) {
    return {curves::easeInOut, reduceMotion ? 0.2 : 0.28, 0};
}

Timing moonOpen(bool reduceMotion) {
    return {curves::easeInOut, reduceMotion ? 0 : 0.28, 0};
}

}  // namespace motion

}  // namespace lumivex::home
