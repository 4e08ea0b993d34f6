#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/present/Change.h"

namespace lumivex::ui {

// Holds a widget's subscriptions to the core. It is a child of the widget, so the subscriptions
// end when the widget goes; deleting it earlier stops the observation.
class Observation final : public QObject {
  public:
    explicit Observation(QObject* owner) : QObject(owner) {}
    void keep(Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }

  private:
    std::vector<Subscription> subscriptions_;
};

// Delivers a published value to `apply` on the main loop: once now with the current value, then
// after every change. Changes that come faster than the loop runs are folded into one delivery
// of the latest value. Nothing is delivered once `owner` (or the returned observation) is gone.
//
//     ui::observe(this, loop, engine.published().state, [this](const AppState& s) { show(s); });
template <class Source, class Apply>
Observation* observe(QObject* owner, MainLoop& loop, const Source& source, Apply apply) {
    using Value = std::decay_t<decltype(source.get())>;
    struct Pending {
        std::optional<Value> value;
        bool posted = false;
    };
    auto* observation = new Observation(owner);
    auto pending = std::make_shared<Pending>();
    auto deliver = std::make_shared<std::function<void(const Value&)>>(std::move(apply));
    QPointer<Observation> alive(observation);
    auto changed = [&loop, pending, deliver, alive](const Value& value) {
        pending->value = value;
        if (pending->posted) return;
        pending->posted = true;
        loop.post([pending, deliver, alive] {
            pending->posted = false;
            if (!alive || !pending->value) return;
            Value latest = std::move(*pending->value);
            pending->value.reset();
            (*deliver)(latest);
        });
    };
    // After the change when the source tells that, so the rest of the same change is in place.
    if constexpr (requires { source.subscribeDidChange(changed); }) {
        observation->keep(source.subscribeDidChange(std::move(changed)));
    } else {
        observation->keep(source.subscribe(std::move(changed)));
    }
    (*deliver)(source.get());
    return observation;
}

// Calls `refresh` on the main loop after a presenter's change of state (`Change::state`), once
// per burst of changes. Frames of motion and ticks of the clock are for direct subscribers.
template <class Refresh>
Observation* observeChanges(QObject* owner, MainLoop& loop, const Signal<Change>& changed,
                            Refresh refresh) {
    auto* observation = new Observation(owner);
    auto posted = std::make_shared<bool>(false);
    auto call = std::make_shared<std::function<void()>>(std::move(refresh));
    QPointer<Observation> alive(observation);
    observation->keep(changed.subscribe([&loop, posted, call, alive](Change change) {
        if (change != Change::state || *posted) return;
        *posted = true;
        loop.post([posted, call, alive] {
            *posted = false;
            if (alive) (*call)();
        });
    }));
    return observation;
}

}  // namespace lumivex::ui
