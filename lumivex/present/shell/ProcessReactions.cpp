#include "lumivex/present/shell/ProcessReactions.h"

#include <utility>

namespace lumivex {

namespace {

// Delivers each change after the first that differs from the value before it, on the loop.
template <class T>
Subscription distinctChanges(MainLoop& loop, const Published<T>& source, std::weak_ptr<char> alive,
                             std::function<void(const T&)> deliver) {
    auto last = std::make_shared<T>(source.get());
    auto call = std::make_shared<std::function<void(const T&)>>(std::move(deliver));
    return source.subscribeDidChange([&loop, last, call, alive](const T& value) {
        if (value == *last) return;
        *last = value;
        loop.post([call, alive, value] {
            if (!alive.expired()) (*call)(value);
        });
    });
}

}  // namespace

void ProcessReactions::start(Sources sources, CycleCallback onCycle,
                             std::function<void()> onChipInput) {
    if (!watches_.empty()) return;
    previousCycle_ = sources.engine.focusCycle.get();
    std::weak_ptr<char> alive = alive_;
    auto cycle = std::make_shared<CycleCallback>(std::move(onCycle));
    auto chip = std::make_shared<std::function<void()>>(std::move(onChipInput));

    // The focus cycle: the current value first, then every publication, repeats included.
    auto deliverCycle = [this, alive, cycle](std::optional<FocusCycleState> next) {
        loop_.post([this, alive, cycle, next = std::move(next)] {
            if (alive.expired()) return;
            auto previous = std::exchange(previousCycle_, next);
            (*cycle)(previous, next);
        });
    };
    deliverCycle(sources.engine.focusCycle.get());
    watches_.push_back(sources.engine.focusCycle.subscribeDidChange(
        [deliverCycle](const std::optional<FocusCycleState>& next) { deliverCycle(next); }));

    watches_.push_back(distinctChanges<std::optional<Date>>(
        loop_, sources.guardLifecycle.endsAt(), alive,
        [note = std::move(sources.noteGuardEnd), chip](const std::optional<Date>& end) {
            if (note) note(end);
            (*chip)();
        }));
    watches_.push_back(distinctChanges<AppState>(loop_, sources.engine.state, alive,
                                                 [chip](const AppState&) { (*chip)(); }));
    watches_.push_back(distinctChanges<std::map<FocusBoundaryOffer::Kind, std::int64_t>>(
        loop_, sources.engine.boundaryDraft, alive,
        [chip](const std::map<FocusBoundaryOffer::Kind, std::int64_t>&) { (*chip)(); }));
}

}  // namespace lumivex
