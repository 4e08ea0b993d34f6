#include "lumivex/present/onboarding/Permissions.h"

namespace lumivex::onboarding {

Permissions::Permissions(Environment environment) : env_(std::move(environment)) {
    accessibilityTrusted_ = env_.accessibility.isProcessTrusted();
    // A probe's answer is told before it is stored; the views hear of it once it is in place.
    subscriptions_.push_back(env_.permissions.subscribe(
        [this](const auto&) { env_.loop.post(lifetime_.guard([this] { notify(); })); }));
    subscriptions_.push_back(
        env_.accessibility.trustChanged.subscribe([this] { refreshAccessibilityTrust(); }));
}

LetItSee Permissions::current() const {
    LetItSeeInputs in;
    in.accessibilityTrusted = accessibilityTrusted_;
    in.accessibilityAsked = accessibilityAsked_;
    in.screenRecordingAsked = screenRecordingAsked_;
    in.screenRecording = env_.permissions.snapshot().screenRecording;
    in.systemCanAsk = env_.permissions.screenRecordingRemedy() ==
                      PermissionCoordinator::ScreenRecordingRemedy::ask;
    return letItSee(in, env_.localizer);
}

bool Permissions::rowOpensSettings() const {
    return current().exit.kind == LetItSeeExit::Kind::done;
}

void Permissions::clearStartError() {
    if (!startError_) return;
    startError_.reset();
    notify();
}

void Permissions::shown() {
    refreshAccessibilityTrust();
    env_.permissions.retry(PermissionCapability::screenRecording());
}

void Permissions::refreshAccessibilityTrust() {
    const bool trusted = env_.accessibility.isProcessTrusted();
    if (trusted == accessibilityTrusted_) return;
    accessibilityTrusted_ = trusted;
    notify();
}

void Permissions::ask(LetItSeePermission permission) {
    startError_.reset();
    if (permission == LetItSeePermission::accessibility) {
        accessibilityAsked_ = true;
        env_.accessibility.requestTrust();
        refreshAccessibilityTrust();
    } else {
        screenRecordingAsked_ = true;
        env_.permissions.requestScreenRecording();
    }
    notify();
}

void Permissions::openSettings(LetItSeePermission permission) {
    startError_.reset();
    const Localizer& l = env_.localizer;
    const char* comment =
        "Onboarding: opening the desktop's settings failed; says what to do by hand. Budget: "
        "notice.";
    if (permission == LetItSeePermission::accessibility) {
        if (!env_.openAccessibilitySettings || !env_.openAccessibilitySettings()) {
            startError_ = l.text(
                "Settings could not be opened. Turn on accessibility for your session in your "
                "desktop's Accessibility settings, then sign out and back in.",
                comment);
        }
    } else if (!env_.permissions.openSettings(PermissionCapability::screenRecording())) {
        startError_ = l.text(
            "Settings could not be opened. Screen capture works in an X11 session: choose one "
            "on the login screen.",
            comment);
    }
    notify();
}

}  // namespace lumivex::onboarding
