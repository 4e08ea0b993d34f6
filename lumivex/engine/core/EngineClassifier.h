#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lumivex/platform/text/NativeResult.h"

namespace lumivex {

// The content classifier as the engine uses it. The app gives the engine the tiered classifier
// (see TieredEngineClassifier); tests give a scripted one.
class EngineClassifier {
  public:
    using Done = std::function<void(std::optional<NativeResult>)>;
    virtual ~EngineClassifier() = default;

    // Starts the native tier, settled when this returns, and begins starting the accurate tier.
    virtual void start() = 0;
    // Stops the accurate tier and its supervision, forgets cached verdicts.
    virtual void stop() = 0;

    virtual bool nativeReady() const = 0;
    virtual std::optional<std::string> nativeFailure() const = 0;
    virtual bool accurateReady() const = 0;
    virtual std::optional<std::string> accurateFailure() const = 0;
    // True while verdicts come from the accurate tier.
    virtual bool usingGemma() const = 0;

    // `done` is called exactly once, on the main loop; none when no tier gave a verdict.
    virtual void classify(std::string text, std::string host, Done done) = 0;
};

// The classifier's own account of why it does not run: the native tier's failure, else the
// accurate tier's; none when neither gives one.
inline std::optional<std::string> failureReason(const EngineClassifier& classifier) {
    auto reason = classifier.nativeFailure();
    if (!reason || reason->empty()) reason = classifier.accurateFailure();
    if (!reason || reason->empty()) return std::nullopt;
    return reason;
}

}  // namespace lumivex
