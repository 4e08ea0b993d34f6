#pragma once

namespace lumivex {

// What a presenter's `changed` signal reports: which of the things it shows moved on, so that a
// view reads again only what it must. Every presenter tells its views through one
// `const Signal<Change>& changed() const`, after its own state is stored.
enum class Change {
    state,        // what it shows changed: read everything again
    motion,       // a frame of a running motion: read the moving numbers
    motionStart,  // a motion begins, before what it moves changes: note where things stand
    clock,        // only the clock moved on: read the times shown
};

}  // namespace lumivex
