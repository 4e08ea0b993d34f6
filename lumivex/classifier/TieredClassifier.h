#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lumivex/classifier/AccurateTier.h"
#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/classifier/RestartBackoff.h"
#include "lumivex/classifier/SingleFlightCoalescer.h"
#include "lumivex/classifier/VerdictCache.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/NativeResult.h"

namespace lumivex {

// The one object the app asks for a verdict on a text and its host. It answers from its cache,
// else from the accurate tier while that tier is ready, else from the native tier; it lets one
// accurate request run at a time with at most one waiting, and restarts the accurate tier with
// growing pauses after it fails. Everything but the native tier's work runs on the main loop.
class TieredClassifier {
  public:
    using Done = std::function<void(std::optional<NativeResult>)>;

    struct PendingClassification {
        std::string text;
        std::string host;
        Done done;
        VerdictCache::Key key;  // the verdict cache's key of host and text, made once
    };

    // One start attempt of the accurate tier; its identity tells a current outcome from a stale
    // one.
    struct Attempt {};
    struct Attempting {
        std::shared_ptr<Attempt> attempt;
    };
    struct WaitingToRetry {
        TaskHandle item;
    };
    struct Stopped {};
    struct Idle {};
    using Supervision = std::variant<Attempting, WaitingToRetry, Stopped, Idle>;

    static constexpr std::string_view nativeQueueLabel = "lumivex.native-classifier";
    static constexpr std::string_view accurateStoppedFailure = "The accurate classifier stopped.";

    // `native` defaults to the tier over this platform's embedding and the shipped head. Empty
    // `backoff` delays are replaced by the standard ones.
    TieredClassifier(MainLoop& loop, WorkQueues& queues, DiagnosticsLog& log,
                     std::shared_ptr<AccurateClassifier> gemma,
                     std::unique_ptr<NativeClassifier> native = nullptr,
                     RestartBackoff backoff = RestartBackoff::standard());
    ~TieredClassifier();
    TieredClassifier(const TieredClassifier&) = delete;
    TieredClassifier& operator=(const TieredClassifier&) = delete;

    // Starts the native tier (settled when this returns) and begins starting the accurate tier.
    void start();
    // Stops the accurate tier, forgets the cache and cancels any restart; none follows.
    void stop();
    // `done` is called exactly once: on the main loop, later, with a verdict or none; or at once,
    // with none, when a newer request displaces this one while it waits for the accurate tier.
    void classify(std::string text, std::string host, Done done);

    bool nativeReady() const { return nativeReady_; }
    const std::optional<std::string>& nativeFailure() const { return nativeFailure_; }
    bool usingGemma() const { return usingGemma_; }
    const AccurateClassifier& gemma() const { return *gemma_; }

    static std::string cacheKey(std::string_view host, std::string_view text) {
        return VerdictCache::key(host, text);
    }

    // For tests and diagnostics.
    const Supervision& supervision() const { return supervision_; }
    const RestartBackoff& backoff() const { return backoff_; }
    const VerdictCache& cache() const { return cache_; }

  private:
    // The native tier with the lock that keeps its start and its classifications one at a time.
    struct NativeSlot {
        std::mutex mutex;
        std::unique_ptr<NativeClassifier> tier;
    };

    void beginAttempt();
    void settle(const std::shared_ptr<Attempt>& attempt, const StartOutcome& outcome);
    void scheduleRestart(const std::string& reason);
    void answerNatively(PendingClassification request);
    void runAccurately(PendingClassification request);
    void accurateAnswered(PendingClassification request, std::optional<NativeResult> verdict);
    TimeInterval now() const { return loop_.clock().elapsed(); }

    MainLoop& loop_;
    DiagnosticsLog& log_;
    std::shared_ptr<WorkQueue> nativeQueue_;
    std::shared_ptr<NativeSlot> native_;
    std::shared_ptr<AccurateClassifier> gemma_;
    bool nativeReady_ = false;
    std::optional<std::string> nativeFailure_;
    bool usingGemma_ = false;
    SingleFlightCoalescer<PendingClassification> coalescer_;
    VerdictCache cache_;
    RestartBackoff backoff_;
    Supervision supervision_ = Stopped{};
    Lifetime lifetime_;  // last: callbacks stop reaching the front before anything else goes
};

}  // namespace lumivex
