#include "lumivex/present/onboarding/LetItSee.h"

namespace lumivex::onboarding {

namespace {

std::string accessibilityDetail(const Localizer& l) {
    return l.text("Reads the text in your focused window.",
                  "Onboarding permission row: what Accessibility is for. Budget: detail.");
}

std::string screenDetail(bool trusted, const Localizer& l) {
    if (trusted) {
        return l.text("Optional: adds the windows with no text, like games and video.",
                      "Onboarding permission row: what screen capture adds beside "
                      "Accessibility. Budget: detail.");
    }
    return l.text("Without Accessibility, this is the only way Lumivex sees a window.",
                  "Onboarding permission row: screen capture without Accessibility. Budget: "
                  "detail.");
}

}  // namespace

LetItSee letItSee(const LetItSeeInputs& in, const Localizer& localizer) {
    const bool behind = in.accessibilityTrusted || in.accessibilityAsked;
    const auto kind = in.screenRecording.kind();
    const bool fresh =
        kind == PermissionState::Kind::notRequested && in.systemCanAsk && !in.screenRecordingAsked;

    LetItSeeStatus accessibility = in.accessibilityTrusted ? LetItSeeStatus::on()
                                   : in.accessibilityAsked ? LetItSeeStatus::off()
                                                           : LetItSeeStatus::asksNext();
    LetItSeeStatus screen = LetItSeeStatus::off();
    switch (kind) {
        case PermissionState::Kind::unsupported:
            screen = LetItSeeStatus::unavailable(in.screenRecording.reason());
            break;
        case PermissionState::Kind::granted:
            screen = LetItSeeStatus::on();
            break;
        case PermissionState::Kind::degraded:  // the reason is not shown
        case PermissionState::Kind::denied:
            screen = LetItSeeStatus::off();
            break;
        case PermissionState::Kind::notRequested:
            screen = !fresh   ? LetItSeeStatus::off()
                     : behind ? LetItSeeStatus::asksNext()
                              : LetItSeeStatus::asksAfterAccessibility();
            break;
    }

    LetItSee result;
    result.rows.push_back({LetItSeePermission::accessibility,
                           permissionName(LetItSeePermission::accessibility, localizer),
                           accessibilityDetail(localizer), std::move(accessibility)});
    result.rows.push_back({LetItSeePermission::screenRecording,
                           permissionName(LetItSeePermission::screenRecording, localizer),
                           screenDetail(in.accessibilityTrusted, localizer), std::move(screen)});
    if (!behind) {
        result.exit = LetItSeeExit::request(LetItSeePermission::accessibility);
    } else if (fresh) {
        result.exit = LetItSeeExit::request(LetItSeePermission::screenRecording);
    } else {
        result.exit = LetItSeeExit::done();
    }
    return result;
}

std::string statusText(const LetItSeeStatus& status, const Localizer& l) {
    switch (status.kind) {
        case LetItSeeStatus::Kind::unavailable:
            return status.reason;
        case LetItSeeStatus::Kind::on:
            return l.text("On", "Onboarding permission row: granted. Budget: label.");
        case LetItSeeStatus::Kind::off:
            return l.text("Off", "Onboarding permission row: not granted. Budget: label.");
        case LetItSeeStatus::Kind::asksNext:
            return l.text("Asked when you press Continue.",
                          "Onboarding permission row: the next Continue asks for this "
                          "permission. Budget: state.");
        case LetItSeeStatus::Kind::asksAfterAccessibility:
            return l.text("Asked after Accessibility.",
                          "Onboarding permission row for screen capture while Accessibility is "
                          "still unasked. Budget: state.");
    }
    return {};
}

std::string permissionName(LetItSeePermission permission, const Localizer& l) {
    if (permission == LetItSeePermission::accessibility) {
        return l.text("Accessibility",
                      "The desktop's name for its assistive technology support, as its settings "
                      "show it.");
    }
    return l.text("Screen capture",
                  "The permission to capture the focused window's picture, read for its text.");
}

std::string grantedLabel(const std::string& name, const Localizer& l) {
    return l.format("%@ is on",
                    "Screen reader label of a granted permission row. %@ is the permission's "
                    "name. Budget: state.",
                    {name});
}

std::string openSettingsTitle(LetItSeePermission permission, const Localizer& l) {
    if (permission == LetItSeePermission::accessibility) {
        return l.text("Open Accessibility settings",
                      "Onboarding permission row button. Budget: label.");
    }
    return l.text("Open settings",
                  "Button that opens the desktop's settings for screen capture: onboarding's "
                  "permission row and Home's lost-access banner. Budget: label.");
}

std::string audioNote(const Localizer& l) {
    return l.text(
        "Lumivex never records audio or video \u2014 it reads one still picture of the "
        "focused window at a time.",
        "Settings \u203a Access, under the two permission rows: what screen capture "
        "takes.");
}

}  // namespace lumivex::onboarding
