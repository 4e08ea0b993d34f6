#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/history/BetaEventKind.h"
#include "lumivex/history/EventScope.h"
#include "lumivex/history/EventVocabulary.h"
#include "lumivex/history/PersistedCapabilitySnapshot.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Uuid.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The fields a writer chooses for a new event; the store adds the identity and the time.
struct BetaEventFields {
    BetaEventKind kind = BetaEventKind::rehearsalCompleted;
    std::optional<EventScope> scope = std::nullopt;
    std::optional<BetaEventSource> source = std::nullopt;
    std::optional<InterventionMode> mode = std::nullopt;
    std::optional<BetaEventOutcome> outcome = std::nullopt;
    std::optional<LatencyBucket> latency = std::nullopt;
    std::optional<PersistedCapabilitySnapshot> capability = std::nullopt;

    bool operator==(const BetaEventFields&) const = default;
};

// One recorded happening: one line of the event log.
struct BetaEvent {
    Uuid id;
    Date at;
    BetaEventKind kind = BetaEventKind::rehearsalCompleted;
    std::optional<EventScope> scope;
    std::optional<BetaEventSource> source;
    std::optional<InterventionMode> mode;
    std::optional<BetaEventOutcome> outcome;
    std::optional<LatencyBucket> latency;
    std::optional<PersistedCapabilitySnapshot> capability;

    BetaEvent() = default;
    BetaEvent(Uuid identity, Date time, const BetaEventFields& fields)
        : id(identity),
          at(time),
          kind(fields.kind),
          scope(fields.scope),
          source(fields.source),
          mode(fields.mode),
          outcome(fields.outcome),
          latency(fields.latency),
          capability(fields.capability) {}

    bool operator==(const BetaEvent&) const = default;

    // The event as a JSON object: absent fields left out, "at" as whole-second ISO 8601 UTC.
    Json toJson() const;
    // Reads an object as the log holds it: "id", "at" and "kind" required; optional keys may be
    // missing or null; a present value must be valid; unknown keys are ignored.
    static std::optional<BetaEvent> fromJson(const Json& value);
};

// Appends the event's log line (compact, keys sorted, "\/", then a line feed) to `out`.
void appendEventLine(std::string& out, const BetaEvent& event);
std::string eventLine(const BetaEvent& event);
// Reads one line of the log (with or without its line feed); none when it is unreadable.
std::optional<BetaEvent> parseEventLine(std::string_view line);
// Reads a line only in the exact form `appendEventLine` writes (no blanks, keys in order, plain
// strings), without building a JSON tree; none for anything else, which `parseEventLine` then
// reads the tolerant way. Whatever it reads, the tolerant reading gives the same event.
std::optional<BetaEvent> parseCanonicalEventLine(std::string_view line);
// The same reading for the line at the start of `log`, which may go on past it: fills `event`
// and gives the length of the line with its line feed (if any), or 0 when the line is not in the
// exact form (`event` is then partly filled).
std::size_t readCanonicalEventLine(std::string_view log, BetaEvent& event);

}  // namespace lumivex
