#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lumivex/engine/core/EnginePublished.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/present/shell/WorkGuardLifecycle.h"

namespace lumivex {

// The application's standing subscriptions: the engine's focus cycle, state and block-edge
// minutes, and the guard end. Every delivery runs on the main loop in a later turn than the
// change. The focus cycle is told every value (the current one first); the other three drop the
// value current at the start and repeats. A new guard end is also told to the engine (through
// `noteGuardEnd`), so the engine's stored cycle carries it. Main loop only.
class ProcessReactions {
  public:
    using CycleCallback = std::function<void(const std::optional<FocusCycleState>& previous,
                                             const std::optional<FocusCycleState>& next)>;

    struct Sources {
        const EnginePublished& engine;
        const WorkGuardLifecycle& guardLifecycle;
        // Engine::noteFocusGuardEnd; dropped when empty.
        std::function<void(std::optional<Date>)> noteGuardEnd;
    };

    explicit ProcessReactions(MainLoop& loop) : loop_(loop) {}
    ProcessReactions(const ProcessReactions&) = delete;
    ProcessReactions& operator=(const ProcessReactions&) = delete;

    // Starts the four subscriptions once; a later call changes nothing.
    void start(Sources sources, CycleCallback onCycle, std::function<void()> onChipInput);
    bool started() const { return !watches_.empty(); }

  private:
    MainLoop& loop_;
    std::optional<FocusCycleState> previousCycle_;
    std::vector<Subscription> watches_;
    // Held weakly by every delivery, so none runs once the reactions are gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace lumivex
