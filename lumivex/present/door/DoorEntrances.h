#pragma once

#include <array>

namespace lumivex {

// How the door's card arrives: each element fades in and rises into place in turn, from the
// category's icon 0.76 s after the card first shows to the keyboard hint at 1.56 s.
struct DoorEntrance {
    enum class Element { icon, headline, reason, answers, disclosure, wrongCall, keyHint };
    // `resolve` rises 6 points, `condense` 8.
    enum class Arrival { resolve, condense };

    Element element;
    Arrival arrival;
    double at;  // seconds after the card first shows

    // With Reduce Motion every element fades in this soon after the card first shows.
    static constexpr double kReducedMotionAt = 0.2;

    // The entrance of one element.
    static const DoorEntrance& of(Element element);
};

// In the order the elements arrive.
inline constexpr std::array<DoorEntrance, 7> kDoorEntrances{{
    {DoorEntrance::Element::icon, DoorEntrance::Arrival::resolve, 0.76},
    {DoorEntrance::Element::headline, DoorEntrance::Arrival::resolve, 0.82},
    {DoorEntrance::Element::reason, DoorEntrance::Arrival::condense, 1.02},
    {DoorEntrance::Element::answers, DoorEntrance::Arrival::condense, 1.26},
    {DoorEntrance::Element::disclosure, DoorEntrance::Arrival::condense, 1.44},
    {DoorEntrance::Element::wrongCall, DoorEntrance::Arrival::condense, 1.5},
    {DoorEntrance::Element::keyHint, DoorEntrance::Arrival::condense, 1.56},
}};

inline const DoorEntrance& DoorEntrance::of(Element element) {
    for (const DoorEntrance& entrance : kDoorEntrances) {
        if (entrance.element == element) return entrance;
    }
    return kDoorEntrances.front();
}

}  // namespace lumivex
