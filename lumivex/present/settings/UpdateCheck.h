#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/ports/Updater.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

// Where a build carries its update configuration.
struct UpdateConfiguration {
    static constexpr std::string_view kFeedKey = "LumivexUpdateFeedURL";
    static constexpr std::string_view kPublicKeyKey = "LumivexUpdatePublicKey";
    std::optional<std::string> feedURL;
    std::optional<std::string> publicKey;
};

// Why this build cannot update itself; none when it can.
std::optional<std::string> updaterOffReason(const UpdateConfiguration& configuration);

// The app's one wrapper around the update service. Decided once when made: off (the reason was
// logged; nothing can be checked) or on (the service runs and its two values are mirrored).
class LumivexUpdater {
  public:
    using Start = std::function<std::unique_ptr<Updater>()>;
    LumivexUpdater(const UpdateConfiguration& configuration, DiagnosticsLog& log, Start start);

    // Whether the service runs (the "controller" the Settings toggle needs).
    bool on() const { return on_; }
    Updater& updater() { return *updater_; }
    const Updater& updater() const { return *updater_; }
    // "Check for Updates…": enabled while a check can start.
    bool checkEnabled() const { return updater_->canCheckForUpdates().get(); }
    void check() {
        if (on_) updater_->checkForUpdates();
    }
    void setAutomaticallyChecks(bool value) {
        if (on_) updater_->setAutomaticallyChecks(value);
    }

  private:
    std::unique_ptr<Updater> updater_;
    bool on_ = false;
};

}  // namespace lumivex
