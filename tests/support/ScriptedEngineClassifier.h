#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "lumivex/engine/core/EngineClassifier.h"
#include "lumivex/platform/loop/MainLoop.h"

namespace lumivex {

// A classifier for tests: readiness and failures are set by the test, starts and stops are
// counted, and verdicts come from a table by text (for an unknown text, the default verdict if one
// is set, else none), answered on the
// loop as the real one does.
class ScriptedEngineClassifier final : public EngineClassifier {
  public:
    explicit ScriptedEngineClassifier(MainLoop& loop) : loop_(loop) {}

    void start() override {
        ++starts;
        running = true;
    }
    void stop() override {
        ++stops;
        running = false;
        gemmaInUse = false;
    }
    bool nativeReady() const override { return native; }
    std::optional<std::string> nativeFailure() const override { return nativeFailureText; }
    bool accurateReady() const override { return accurate; }
    std::optional<std::string> accurateFailure() const override { return accurateFailureText; }
    bool usingGemma() const override { return gemmaInUse; }

    void classify(std::string text, std::string host, Done done) override {
        requests.emplace_back(text, std::move(host));
        std::optional<NativeResult> verdict;
        if (auto it = verdicts.find(text); it != verdicts.end()) {
            verdict = it->second;
        } else {
            verdict = defaultVerdict;
        }
        loop_.post([done = std::move(done), verdict] { done(verdict); });
    }

    // Scripted state.
    bool native = true;
    std::optional<std::string> nativeFailureText;
    bool accurate = false;
    std::optional<std::string> accurateFailureText;
    bool gemmaInUse = false;
    std::map<std::string, NativeResult> verdicts;
    std::optional<NativeResult> defaultVerdict;

    // What happened.
    int starts = 0;
    int stops = 0;
    bool running = false;
    std::deque<std::pair<std::string, std::string>> requests;

  private:
    MainLoop& loop_;
};

}  // namespace lumivex
