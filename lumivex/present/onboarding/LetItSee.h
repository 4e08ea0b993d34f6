#pragma once

#include <string>
#include <variant>
#include <vector>

#include "lumivex/observation/PermissionState.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex::onboarding {

// The permissions the guard reads windows with, in the order they are asked.
enum class LetItSeePermission { accessibility, screenRecording };

// What a permission row shows on its right.
struct LetItSeeStatus {
    enum class Kind {
        unavailable,             // cannot be had here; `reason` says why and is shown as is
        on,                      // granted
        off,                     // refused, lost, or asked and not granted yet
        asksNext,                // the next Continue asks
        asksAfterAccessibility,  // asked only once Accessibility has been
    };
    Kind kind = Kind::off;
    std::string reason;  // for `unavailable` only

    static LetItSeeStatus unavailable(std::string reason) {
        return {Kind::unavailable, std::move(reason)};
    }
    static LetItSeeStatus on() { return {Kind::on, {}}; }
    static LetItSeeStatus off() { return {Kind::off, {}}; }
    static LetItSeeStatus asksNext() { return {Kind::asksNext, {}}; }
    static LetItSeeStatus asksAfterAccessibility() { return {Kind::asksAfterAccessibility, {}}; }
    bool operator==(const LetItSeeStatus&) const = default;
};

// One permission row's content.
struct LetItSeeRow {
    LetItSeePermission permission = LetItSeePermission::accessibility;
    std::string name;
    std::string detail;
    LetItSeeStatus status;
    bool operator==(const LetItSeeRow&) const = default;
};

// What the permissions step's forward button does: ask one permission next, or finish.
struct LetItSeeExit {
    enum class Kind { request, done };
    Kind kind = Kind::done;
    LetItSeePermission permission = LetItSeePermission::accessibility;  // for `request`

    static LetItSeeExit request(LetItSeePermission p) { return {Kind::request, p}; }
    static LetItSeeExit done() { return {Kind::done, LetItSeePermission::accessibility}; }
    bool operator==(const LetItSeeExit& o) const {
        return kind == o.kind && (kind == Kind::done || permission == o.permission);
    }
};

// The step's rows (Accessibility, then screen capture) and its exit.
struct LetItSee {
    std::vector<LetItSeeRow> rows;
    LetItSeeExit exit;
    bool operator==(const LetItSee&) const = default;
};

// Where the person stands with both permissions.
struct LetItSeeInputs {
    bool accessibilityTrusted = false;
    bool accessibilityAsked = false;
    bool screenRecordingAsked = false;
    PermissionState screenRecording = PermissionState::notRequested();
    // The system can still show its own request for screen capture (never granted here before).
    bool systemCanAsk = true;
};

// The rows and exit for these inputs. Accessibility is always asked first; screen capture only
// while the system can still ask and only once per run of the step.
LetItSee letItSee(const LetItSeeInputs& inputs, const Localizer& localizer);

// The text of a status ("On", "Off", the two "asks" sentences, or the reason as it is).
std::string statusText(const LetItSeeStatus& status, const Localizer& localizer);

// The localised name and detail lines of the rows.
std::string permissionName(LetItSeePermission permission, const Localizer& localizer);
// The screen reader's label of a granted row: "<name> is on".
std::string grantedLabel(const std::string& name, const Localizer& localizer);
// The title of the button an "Off" row offers into the desktop's settings.
std::string openSettingsTitle(LetItSeePermission permission, const Localizer& localizer);
// The note under the rows (also under the rows of Settings' Access tab).
std::string audioNote(const Localizer& localizer);

}  // namespace lumivex::onboarding
