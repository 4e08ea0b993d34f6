#pragma once

#include <functional>
#include <string>

#include "lumivex/present/shell/AppShell.h"
#include "lumivex/scenario/Scenario.h"

namespace lumivex::sim {

// The person's part of a scenario played through the application object, as the simulator plays
// it through the engine: the door's answers go to the door presenter, a Focus starts with the
// scenario's own structure through the Focus start the launcher uses, answers at a block's edge
// and the end of the Focus go through the shell, pauses and resumes to the engine. The app's
// demonstration uses it, so a scenario shows the whole road there: a door, an answer, the hold,
// the Focus's edge. Each step is told to `note` as one line. Main loop only.
class ShellPerson {
  public:
    using Note = std::function<void(const std::string& line)>;

    ShellPerson(AppShell& shell, Note note) : shell_(shell), note_(std::move(note)) {}

    // The Focus a scenario with a Focus starts with, unless its timeline starts one itself.
    void begin(const Scenario& scenario);
    // The person's part of one step; the desktop's part is the scenario desktop's.
    void apply(const TimelineStep& step);

  private:
    void startFocus(const FocusStructure& structure);
    void answerDoor(const TimelineStep& step);
    void answerEdge(const FocusBoundaryChoice& choice);
    void note(const std::string& line) const {
        if (note_) note_(line);
    }

    AppShell& shell_;
    Note note_;
};

}  // namespace lumivex::sim
