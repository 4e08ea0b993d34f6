#include "lumivex/present/shell/WorkGuardLifecycle.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace lumivex {

namespace {

std::pair<Date, std::optional<Date>> datesOf(const CommitmentCommand& command) {
    const auto& context = command.startObservation.value;
    if (const auto* committed = std::get_if<WorkGuardContext::Committed>(&context)) {
        return {committed->commitment.startedAt, committed->commitment.endsAt};
    }
    const auto& without = std::get<WorkGuardContext::WithoutCommitment>(context);
    return {without.startedAt, without.endsAt};
}

}  // namespace

WorkGuardLifecycle::WorkGuardLifecycle(MainLoop& loop, std::function<Date()> clock)
    : loop_(loop), clock_(std::move(clock)) {}

WorkGuardLifecycle::~WorkGuardLifecycle() {
    scheduled_.cancel();
}

void WorkGuardLifecycle::scheduleEnd(const CommitmentCommand& command, Action onEnd) {
    cancel();
    ++generation_;
    startedAt_.setIfChanged(now());
    const auto [start, end] = datesOf(command);
    startedAt_.setIfChanged(start);
    if (!end) return;
    endsAt_.setIfChanged(*end);
    endAction_ = std::move(onEnd);
    scheduleCurrentGeneration(generation_);
}

void WorkGuardLifecycle::scheduleCurrentGeneration(std::uint64_t generation) {
    if (generation != generation_) return;
    const auto end = endsAt_.get();
    if (!end) return;
    cancelToken();
    // On the wall clock, so time asleep counts; a deadline already past runs on the next turn of
    // the loop. The time left is read on this lifecycle's clock.
    const TimeInterval left = std::max(0.0, *end - now());
    scheduled_ =
        loop_.postAt(loop_.now() + left, lifetime_.guard([this, generation, deadline = *end] {
            scheduledCallback(generation, deadline);
        }));
}

void WorkGuardLifecycle::scheduledCallback(std::uint64_t expectedGeneration, Date deadline) {
    if (expectedGeneration != generation_) return;
    if (endsAt_.get() != std::optional<Date>(deadline)) return;
    if (now() < deadline) {
        // Early by this clock: wait for the rest.
        scheduleCurrentGeneration(expectedGeneration);
        return;
    }
    Action action = std::move(endAction_);
    endAction_ = nullptr;
    scheduled_ = TaskHandle();
    endsAt_.setIfChanged(std::nullopt);
    ++generation_;
    if (action) action();
}

void WorkGuardLifecycle::holdEnd() {
    if (!endsAt_.get() || !endAction_) return;
    ++generation_;
    cancelToken();
}

void WorkGuardLifecycle::rescheduleEnd(Date to) {
    if (!endsAt_.get() || !endAction_) return;
    ++generation_;
    endsAt_.setIfChanged(to);
    scheduleCurrentGeneration(generation_);
}

void WorkGuardLifecycle::cancel() {
    ++generation_;
    cancelToken();
    endAction_ = nullptr;
    endsAt_.setIfChanged(std::nullopt);
    startedAt_.setIfChanged(std::nullopt);
}

void WorkGuardLifecycle::recheck() {
    if (!scheduled_.isActive()) return;  // nothing armed: idle, held, or without an end
    const auto end = endsAt_.get();
    if (end && now() >= *end) scheduledCallback(generation_, *end);
}

void WorkGuardLifecycle::cancelToken() {
    scheduled_.cancel();
    scheduled_ = TaskHandle();
}

}  // namespace lumivex
