#include "lumivex/classifier/TieredClassifier.h"

#include <charconv>
#include <stdexcept>
#include "lumivex/classifier/ChunkAgreement.h"

namespace lumivex {
namespace {

// A delay in its shortest general form: 10 prints as 10, 2.5 as 2.5.
std::string seconds(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "?";
    return std::string(buffer, end);
}

// A reason written as a sentence, made a clause of the log line: without its closing full stop.
std::string clause(std::string reason) {
    if (!reason.empty() && reason.back() == '.') reason.pop_back();
    return reason;
}

}  // namespace

TieredClassifier::TieredClassifier(MainLoop& loop, WorkQueues& queues, DiagnosticsLog& log,
                                   std::shared_ptr<AccurateClassifier> gemma,
                                   std::unique_ptr<NativeClassifier> native, RestartBackoff backoff)
    : loop_(loop),
      log_(log),
      nativeQueue_(queues.serial(std::string(nativeQueueLabel))),
      native_(std::make_shared<NativeSlot>()),
      gemma_(std::move(gemma)),
      backoff_(std::move(backoff)) {
    if (!gemma_) throw std::invalid_argument("TieredClassifier needs an accurate tier");
    native_->tier = native ? std::move(native) : NativeClassifier::withDefaultProviders();
    if (backoff_.delays.empty()) backoff_.delays = RestartBackoff::standard().delays;
}

TieredClassifier::~TieredClassifier() {
    if (auto* waiting = std::get_if<WaitingToRetry>(&supervision_)) waiting->item.cancel();
}

void TieredClassifier::start() {
    {
        // Waits for a classification under way, as a synchronous hop onto the native queue would.
        std::lock_guard lock(native_->mutex);
        NativeClassifier& tier = *native_->tier;
        tier.start();
        nativeReady_ = tier.hasEmbedding() && tier.hasHead() && !tier.failure();
        nativeFailure_ = tier.failure();
    }
    beginAttempt();
}

void TieredClassifier::beginAttempt() {
    if (auto* waiting = std::get_if<WaitingToRetry>(&supervision_)) waiting->item.cancel();
    std::shared_ptr<Attempt> attempt;
    if (auto* attempting = std::get_if<Attempting>(&supervision_)) {
        attempt = attempting->attempt;
    } else {
        attempt = std::make_shared<Attempt>();
        supervision_ = Attempting{attempt};
    }
    gemma_->start(
        lifetime_.guard([this, attempt](StartOutcome outcome) { settle(attempt, outcome); }));
}

void TieredClassifier::settle(const std::shared_ptr<Attempt>& attempt,
                              const StartOutcome& outcome) {
    const auto* attempting = std::get_if<Attempting>(&supervision_);
    if (!attempting || attempting->attempt != attempt) return;  // stale or repeated
    supervision_ = Idle{};
    usingGemma_ = outcome.kind == StartOutcome::Kind::started;
    switch (outcome.kind) {
        case StartOutcome::Kind::retry:
            scheduleRestart(outcome.reason);
            break;
        case StartOutcome::Kind::terminal:
            log_.append("accurate tier not started: " + clause(outcome.reason) + ", not retrying");
            break;
        case StartOutcome::Kind::started:
            backoff_.consecutiveFailures = 0;
            break;
    }
}

void TieredClassifier::scheduleRestart(const std::string& reason) {
    if (std::holds_alternative<Attempting>(supervision_) ||
        std::holds_alternative<WaitingToRetry>(supervision_)) {
        return;
    }
    if (std::holds_alternative<Stopped>(supervision_)) {
        log_.append("accurate tier not started: " + clause(reason) +
                    ", not retrying after a deliberate stop");
        return;
    }
    const double delay = backoff_.nextDelay();
    backoff_.consecutiveFailures += 1;
    log_.append("accurate tier not started: " + clause(reason) + ", retrying in " + seconds(delay) +
                "s");
    TaskHandle item = loop_.postAfter(delay, lifetime_.guard([this] { beginAttempt(); }));
    supervision_ = WaitingToRetry{item};
}

void TieredClassifier::stop() {
    if (auto* waiting = std::get_if<WaitingToRetry>(&supervision_)) waiting->item.cancel();
    supervision_ = Stopped{};
    usingGemma_ = false;
    cache_.clear();
    backoff_.consecutiveFailures = 0;
    gemma_->stop();
}

void TieredClassifier::classify(std::string text, std::string host, Done done) {
    VerdictCache::Key key = cacheKey(host, text);
    if (auto hit = cache_.lookup(key, now(), gemma_->ready())) {
        usingGemma_ = hit->gemma;
        loop_.post([done = std::move(done), result = std::move(hit->result)]() mutable {
            done(std::move(result));
        });
        return;
    }
    if (!gemma_->ready()) {
        usingGemma_ = false;
        answerNatively({std::move(text), std::move(host), std::move(done), std::move(key)});
        return;
    }
    auto admission =
        coalescer_.admit({std::move(text), std::move(host), std::move(done), std::move(key)});
    if (admission.superseded && admission.superseded->done)
        admission.superseded->done(std::nullopt);
    if (admission.run) runAccurately(std::move(*admission.run));
}

void TieredClassifier::answerNatively(PendingClassification request) {
    // The request and its verdict travel to the native queue and back in one shared block: the
    // two hops move a pointer, not the request's strings and completion.
    struct NativeJob {
        PendingClassification request;
        std::optional<NativeResult> verdict;
    };
    auto job = std::make_shared<NativeJob>(NativeJob{std::move(request), std::nullopt});
    nativeQueue_->async([this, alive = lifetime_.weak(), slot = native_, loop = &loop_,
                         job = std::move(job)]() mutable {
        {
            std::lock_guard lock(slot->mutex);
            job->verdict = slot->tier->classify(job->request.text);
        }
        loop->post([this, alive = std::move(alive), job = std::move(job)] {
            auto& verdict = job->verdict;
            if (verdict && !alive.expired()) {
                // The request's key is not read again: the cache takes it.
                cache_.store(std::move(job->request.key), *verdict, now(), false);
            }
            if (job->request.done) job->request.done(std::move(verdict));
        });
    });
}

void TieredClassifier::runAccurately(PendingClassification request) {
    std::string text = request.text;
    std::string host = request.host;
    auto shared = std::make_shared<PendingClassification>(std::move(request));
    gemma_->classify(std::move(text), std::move(host),
                     lifetime_.guard([this, shared](std::optional<NativeResult> verdict) {
                         accurateAnswered(std::move(*shared), std::move(verdict));
                     }));
}

void TieredClassifier::accurateAnswered(PendingClassification request,
                                        std::optional<NativeResult> verdict) {
    // A verdict with nothing scored behind it is no answer: it is neither cached nor passed on.
    if (verdict && isScoredVerdict(*verdict)) {
        usingGemma_ = true;
        backoff_.consecutiveFailures = 0;
        cache_.store(std::move(request.key), *verdict, now(), true);
        if (request.done) request.done(std::move(verdict));
    } else {
        usingGemma_ = false;
        answerNatively(std::move(request));
        if (!gemma_->ready()) {
            scheduleRestart(gemma_->failure().value_or(std::string(accurateStoppedFailure)));
        }
    }

    if (auto next = coalescer_.finish()) {
        if (gemma_->ready()) {
            runAccurately(std::move(*next));
        } else {
            auto rest = coalescer_.abandon();
            answerNatively(std::move(*next));
            if (rest) answerNatively(std::move(*rest));
        }
    }
}

}  // namespace lumivex
