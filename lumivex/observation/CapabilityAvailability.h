#pragma once

#include <string>
#include <string_view>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// Whether one observation source can serve right now. Only `ready` makes a source usable.
// Two availabilities are equal when their kinds are, and for `failed` their messages too.
class CapabilityAvailability {
  public:
    enum class Kind {
        ready,         // usable now
        needsConsent,  // the person has not been asked yet
        denied,        // the person refused
        unavailable,   // the source does not exist here
        stale,         // kept for the vocabulary; nothing produces it
        failed,        // cannot be determined or does not run; `message` says why
    };

    static CapabilityAvailability ready() { return CapabilityAvailability(Kind::ready); }
    static CapabilityAvailability needsConsent() {
        return CapabilityAvailability(Kind::needsConsent);
    }
    static CapabilityAvailability denied() { return CapabilityAvailability(Kind::denied); }
    static CapabilityAvailability unavailable() {
        return CapabilityAvailability(Kind::unavailable);
    }
    static CapabilityAvailability stale() { return CapabilityAvailability(Kind::stale); }
    static CapabilityAvailability failed(std::string message) {
        CapabilityAvailability a(Kind::failed);
        a.message_ = std::move(message);
        return a;
    }

    Kind kind() const { return kind_; }
    bool isReady() const { return kind_ == Kind::ready; }
    // Why the source failed; empty for every other kind.
    const std::string& message() const { return message_; }

    bool operator==(const CapabilityAvailability&) const = default;

    // An object with one key, the kind's name, holding an object: empty, or {"_0": message} for
    // `failed`. Reading ignores keys that name no kind and requires exactly one that does.
    Json toJson() const;
    static Result<CapabilityAvailability> fromJson(const Json& value);

  private:
    explicit CapabilityAvailability(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::string message_;
};

// The kind's name as the JSON form writes it ("ready", "needsConsent", …).
std::string_view caseName(CapabilityAvailability::Kind kind);

}  // namespace lumivex
