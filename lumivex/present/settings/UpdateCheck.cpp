#include "lumivex/present/settings/UpdateCheck.h"

namespace lumivex {

std::optional<std::string> updaterOffReason(const UpdateConfiguration& c) {
    if (!c.feedURL || c.feedURL->empty()) {
        return std::string("no update feed; updates come with the package");
    }
    if (c.publicKey && !c.publicKey->empty()) return std::nullopt;
    return "this build has an update feed but no " +
           std::string(UpdateConfiguration::kPublicKeyKey);
}

LumivexUpdater::LumivexUpdater(const UpdateConfiguration& configuration, DiagnosticsLog& log,
                               Start start) {
    if (const auto reason = updaterOffReason(configuration)) {
        log.append("updater: off \xE2\x80\x94 " + *reason);
        updater_ = std::make_unique<NullUpdater>();
        return;
    }
    if (start) updater_ = start();
    if (!updater_) {
        log.append("updater: off \xE2\x80\x94 no update service on this platform");
        updater_ = std::make_unique<NullUpdater>();
        return;
    }
    on_ = true;
    log.append(std::string("updater: on \xE2\x80\x94 automatic checks ") +
               (updater_->automaticallyChecks().get() ? "on" : "off"));
}

}  // namespace lumivex
