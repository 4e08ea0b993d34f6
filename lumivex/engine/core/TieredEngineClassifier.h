#pragma once

#include <memory>

#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/engine/core/EngineClassifier.h"

namespace lumivex {

// The engine's classifier over the app's tiered classifier.
class TieredEngineClassifier final : public EngineClassifier {
  public:
    explicit TieredEngineClassifier(std::shared_ptr<TieredClassifier> classifier)
        : classifier_(std::move(classifier)) {}

    void start() override { classifier_->start(); }
    void stop() override { classifier_->stop(); }
    bool nativeReady() const override { return classifier_->nativeReady(); }
    std::optional<std::string> nativeFailure() const override {
        return classifier_->nativeFailure();
    }
    bool accurateReady() const override { return classifier_->gemma().ready(); }
    std::optional<std::string> accurateFailure() const override {
        return classifier_->gemma().failure();
    }
    bool usingGemma() const override { return classifier_->usingGemma(); }
    void classify(std::string text, std::string host, Done done) override {
        classifier_->classify(std::move(text), std::move(host), std::move(done));
    }

    TieredClassifier& classifier() { return *classifier_; }

  private:
    std::shared_ptr<TieredClassifier> classifier_;
};

}  // namespace lumivex
