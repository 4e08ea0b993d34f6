#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// What the person typed they are working on when they started a Focus.
struct WorkCommitment {
    std::string protectedTask;  // trimmed at both ends; never empty when made by the policy
    Date startedAt;
    std::optional<Date> endsAt;  // none for a Focus without an end

    // {"protectedTask", "startedAt", "endsAt"}, dates in the default form, "endsAt" left out when
    // none. Reading takes a null "endsAt" as none.
    Json toJson() const;
    static std::optional<WorkCommitment> fromJson(const Json& value);

    bool operator==(const WorkCommitment&) const = default;
};

// A commitment that is no longer current, and when it stopped being current.
struct RecentCommitment {
    WorkCommitment commitment;
    Date savedAt;

    // {"commitment": {...}, "savedAt"}.
    Json toJson() const;
    static std::optional<RecentCommitment> fromJson(const Json& value);

    bool operator==(const RecentCommitment&) const = default;
};

// Whether the task was typed afresh or taken from an earlier one. Passed on, never judged.
enum class CommitmentSource {
    newTask,  // "new"
    reused,   // "reused"
};

std::string_view toRaw(CommitmentSource source);
template <>
std::optional<CommitmentSource> fromRaw<CommitmentSource>(std::string_view raw);

// How a Focus starts: protecting a typed task, or without one.
struct WorkGuardContext {
    struct Committed {
        WorkCommitment commitment;
        CommitmentSource source = CommitmentSource::newTask;
        bool operator==(const Committed&) const = default;
    };
    struct WithoutCommitment {
        Date startedAt;
        std::optional<Date> endsAt;
        bool operator==(const WithoutCommitment&) const = default;
    };

    std::variant<Committed, WithoutCommitment> value;

    static WorkGuardContext committed(WorkCommitment commitment, CommitmentSource source) {
        return {Committed{std::move(commitment), source}};
    }
    static WorkGuardContext withoutCommitment(Date startedAt, std::optional<Date> endsAt) {
        return {WithoutCommitment{startedAt, endsAt}};
    }

    bool operator==(const WorkGuardContext&) const = default;
};

// What the app does after a start the policy accepted: start the Focus and the engine's
// observation from the context.
struct CommitmentCommand {
    WorkGuardContext startObservation;

    bool operator==(const CommitmentCommand&) const = default;
};

// Why a start was refused.
enum class CommitmentValidationError {
    missingProtectedTask,     // the trimmed task is empty
    timeBoundaryNotInFuture,  // the chosen end is not later than now
};

// A start the policy accepted, or why it refused it.
using CommitmentStart = std::variant<CommitmentCommand, CommitmentValidationError>;

}  // namespace lumivex
