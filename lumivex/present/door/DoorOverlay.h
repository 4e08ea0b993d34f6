#pragma once

namespace lumivex {

// The door on screen: the veil stage and the countdown chip that show the door presenter's
// state. The presenter tells it when to look again; it reads everything else from the presenter.
class DoorOverlay {
  public:
    virtual ~DoorOverlay() = default;
    // Show, move, hide or remove the door and its chip to match the presenter now.
    virtual void update() = 0;
    // Close every door surface at once.
    virtual void teardown() = 0;
};

}  // namespace lumivex
