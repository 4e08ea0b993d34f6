#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lumivex {

// Ends a subscription when destroyed (or on reset). Safe to outlive what it subscribed to.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    explicit operator bool() const { return static_cast<bool>(cancel_); }

  private:
    std::function<void()> cancel_;
};

// A list of observers called in the order they subscribed. Observers may subscribe or
// unsubscribe while being called; a change takes effect from the next emit.
template <class... Args>
class Signal {
  public:
    using Observer = std::function<void(const Args&...)>;

    Signal() : slots_(std::make_shared<Slots>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Subscribing does not change what the signal is, so observers may subscribe through a
    // const reference (a view observing a published value it cannot write).
    [[nodiscard]] Subscription subscribe(Observer observer) const {
        const auto id = slots_->next++;
        auto list = std::make_shared<List>(*slots_->list);
        list->push_back(std::make_shared<Entry>(id, std::move(observer)));
        slots_->list = std::move(list);
        std::weak_ptr<Slots> weak = slots_;
        return Subscription([weak, id] {
            auto slots = weak.lock();
            if (!slots) return;
            const auto& old = *slots->list;
            const auto it =
                std::find_if(old.begin(), old.end(), [id](const auto& e) { return e->id == id; });
            if (it == old.end()) return;
            // An emit under way holds the old list: the entry tells it not to call this one.
            (*it)->subscribed = false;
            auto remaining = std::make_shared<List>(old);
            remaining->erase(remaining->begin() + (it - old.begin()));
            slots->list = std::move(remaining);
        });
    }

    // Calls the observers subscribed when it starts, skipping any that unsubscribe meanwhile.
    // The list is shared, not copied: subscribing and unsubscribing make a new one.
    void emit(const Args&... args) const {
        const auto snapshot = slots_->list;
        for (const auto& entry : *snapshot) {
            if (entry->subscribed) entry->observer(args...);
        }
    }

    std::size_t observerCount() const { return slots_->list->size(); }

  private:
    struct Entry {
        Entry(std::uint64_t i, Observer o) : id(i), observer(std::move(o)) {}
        std::uint64_t id;
        Observer observer;
        bool subscribed = true;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    struct Slots {
        std::uint64_t next = 0;
        std::shared_ptr<const List> list = std::make_shared<const List>();
    };
    std::shared_ptr<Slots> slots_;
};

// An observable value. `subscribe` observers are told the new value before it is stored, as
// the views expect of a published property; `subscribeDidChange` observers are told after it
// is stored, so they may read `get()` and any other state the same change updated.
template <class T>
class Published {
  public:
    Published() = default;
    explicit Published(T value) : value_(std::move(value)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T value) {
        willChange_.emit(value);
        value_ = std::move(value);
        didChange_.emit(value_);
    }
    // Stores and tells observers only when the value differs. Returns whether it changed. An
    // unchanged value is compared where it stands, not copied.
    bool setIfChanged(const T& value) {
        if (value_ == value) return false;
        set(T(value));
        return true;
    }
    bool setIfChanged(T&& value) {
        if (value_ == value) return false;
        set(std::move(value));
        return true;
    }

    // Told the new value before it is stored.
    [[nodiscard]] Subscription subscribe(typename Signal<T>::Observer observer) const {
        return willChange_.subscribe(std::move(observer));
    }
    // Told the stored value after it is stored.
    [[nodiscard]] Subscription subscribeDidChange(typename Signal<T>::Observer observer) const {
        return didChange_.subscribe(std::move(observer));
    }

  private:
    T value_{};
    Signal<T> willChange_;
    Signal<T> didChange_;
};

}  // namespace lumivex
