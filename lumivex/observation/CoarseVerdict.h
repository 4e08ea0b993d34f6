#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "lumivex/platform/text/NativeResult.h"

namespace lumivex::Detector {

// The verdict on one observed page or window: a built-in domain table matched, the classifier
// answered, or the classifier gave nothing.
struct CoarseVerdict {
    struct DomainRule {
        std::string category;  // "Adult" or "Gambling"
        bool operator==(const DomainRule&) const = default;
    };
    struct Semantic {
        std::string category;
        double confidence = 0;
        bool confirmed = false;
        std::optional<std::map<std::string, double>> probs;
        std::optional<CoarseOpinion> coarse;
        // The classifier's answer this verdict carries, as the ladder takes it.
        NativeResult result() const {
            return {.label = category,
                    .conf = confidence,
                    .confirmed = confirmed,
                    .probs = probs,
                    .coarse = coarse};
        }
        bool operator==(const Semantic&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };

    std::variant<DomainRule, Semantic, Unknown> value = Unknown{};

    static CoarseVerdict domainRule(std::string category) {
        return CoarseVerdict{DomainRule{std::move(category)}};
    }
    // The classifier's verdict, copied field by field.
    static CoarseVerdict semantic(NativeResult r) {
        return CoarseVerdict{Semantic{std::move(r.label), r.conf, r.confirmed, std::move(r.probs),
                                      std::move(r.coarse)}};
    }
    static CoarseVerdict unknown() { return CoarseVerdict{Unknown{}}; }

    const DomainRule* asDomainRule() const { return std::get_if<DomainRule>(&value); }
    const Semantic* asSemantic() const { return std::get_if<Semantic>(&value); }
    bool isUnknown() const { return std::holds_alternative<Unknown>(value); }

    bool operator==(const CoarseVerdict&) const = default;
};

// The result of one focused-window read; the verdict is always the classifier's.
struct SemanticObservation {
    std::uint64_t generation = 0;
    CoarseVerdict verdict;
    bool operator==(const SemanticObservation&) const = default;
};

}  // namespace lumivex::Detector
