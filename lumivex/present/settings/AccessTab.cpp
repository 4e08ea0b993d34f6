#include "lumivex/present/settings/AccessTab.h"

#include "lumivex/classifier/accurate/AccurateModelState.h"

#include <set>

namespace lumivex {

AccessTab::AccessTab(Services services, const Localizer& localizer)
    : services_(std::move(services)), localizer_(localizer) {
    // The coordinator tells before it stores: redraw in a later turn, from the stored value.
    snapshotSubscription_ =
        services_.coordinator.subscribe([this](const PermissionCoordinator::Snapshot&) {
            services_.loop.post(lifetime_.guard([this] { changed_.emit(Change::state); }));
        });
}

void AccessTab::refresh() {
    accessibilityTrusted_ = services_.accessibilityTrusted && services_.accessibilityTrusted();
    services_.coordinator.retry(PermissionCapability::screenRecording());
    changed_.emit(Change::state);
}

void AccessTab::trustChanged() {
    accessibilityTrusted_ = services_.accessibilityTrusted && services_.accessibilityTrusted();
    changed_.emit(Change::state);
}

std::vector<AccessTab::Row> AccessTab::permissionRows() const {
    const char* comment = "Settings › Access: a permission row.";
    using Status = onboarding::LetItSeeStatus;
    Row accessibility{Permission::accessibility, localizer_.text("Accessibility", comment),
                      localizer_.text("Reads the text in your focused window.", comment),
                      accessibilityTrusted_ ? Status::on() : Status::off()};
    if (accessibilityTrusted_ && services_.browserGap) {
        if (auto gap = services_.browserGap()) {
            // The bus is on but does not reach the browser in front: no plain "On" beside that.
            accessibility.detail = std::move(gap->text);
            accessibility.status = Status::unavailable(
                localizer_.text("Partly on",
                                "Settings › Access: the Accessibility row's state "
                                "while the bus is on but does not give a browser's pages."));
        }
    }
    Row screen{
        Permission::screenRecording, localizer_.text("Screen capture", comment),
        accessibilityTrusted_
            ? localizer_.text("Optional: adds the windows with no text, like games and video.",
                              comment)
            : localizer_.text("Without Accessibility, this is the only way Lumivex sees a window.",
                              comment),
        Status::off()};
    const PermissionState& state = services_.coordinator.snapshot().screenRecording;
    if (state.is(PermissionState::Kind::granted)) screen.status = Status::on();
    if (state.is(PermissionState::Kind::unsupported))
        screen.status = Status::unavailable(state.reason());
    return {accessibility, screen};
}

void AccessTab::openSettings(Permission permission) {
    settingsFailure_.reset();
    const char* comment =
        "Under the permission rows when the desktop's settings did not open; the place must read "
        "as the desktop names it.";
    if (permission == Permission::screenRecording) {
        PermissionCoordinator& c = services_.coordinator;
        if (c.screenRecordingRemedy() == PermissionCoordinator::ScreenRecordingRemedy::ask &&
            c.snapshot().screenRecording.is(PermissionState::Kind::notRequested)) {
            c.requestScreenRecording(lifetime_.guard([this] { completed(); }));
        } else if (!c.openSettings(PermissionCapability::screenRecording())) {
            settingsFailure_ = localizer_.text(
                "The settings could not be opened. Allow screen capture for Lumivex in your "
                "desktop's privacy settings.",
                comment);
        }
    } else if (!services_.openAccessibilitySettings || !services_.openAccessibilitySettings()) {
        settingsFailure_ = localizer_.text(
            "The settings could not be opened. Turn on assistive technologies in your desktop's "
            "accessibility settings.",
            comment);
    }
    changed_.emit(Change::state);
}

std::string AccessTab::permissionNote() const {
    if (settingsFailure_) return *settingsFailure_;
    // The same sentence onboarding shows under the same two rows.
    return onboarding::audioNote(localizer_);
}

AccessTab::ModelRow AccessTab::modelRow() const {
    const char* comment = "Settings › Access: the on-device model row.";
    ModelRow row{localizer_.text("Full-power category model", comment), {}, {}, true};
    const auto problem =
        services_.accurateModelProblem ? services_.accurateModelProblem() : std::nullopt;
    if (!problem) {
        row.detail =
            localizer_.text("Ships inside the app and runs entirely on this computer.", comment);
        row.status = localizer_.text("Included", comment);
        return row;
    }
    row.included = false;
    row.detail = localizer_.format(
        "%@ Lumivex sorts pages with its built-in model instead.",
        "Settings › Access: why the accurate model does not run (its own sentence), then what "
        "classifies meanwhile.",
        {*problem});
    row.status = *problem == kAccurateModelNotInstalled ? localizer_.text("Not installed", comment)
                                                        : localizer_.text("Unavailable", comment);
    return row;
}

std::string AccessTab::browsersHeading() const {
    return localizer_.text("Browsers", "Settings › Access: the heading over the browser rows.");
}

std::vector<AccessTab::BrowserRow> AccessTab::browserRows() const {
    std::vector<BrowserRow> rows;
    // Every browser here is read the same way: its page's address and text from the accessibility
    // bus, else from a capture of its window. The one whose pages the bus does not give says what
    // puts them there.
    const std::string description = localizer_.text(
        "Read from its window on this desktop.",
        "Settings › Access: how a browser's page is read here, under the browser's name.");
    std::optional<BrowserGap> gap;
    if (accessibilityTrusted_ && services_.browserGap) gap = services_.browserGap();
    if (services_.desktopBrowsers) {
        for (auto& name : services_.desktopBrowsers()) {
            const bool unread = gap && gap->browser == name;
            rows.push_back(BrowserRow{std::move(name), unread ? gap->step : description});
        }
    }
    if (rows.empty()) {
        rows.push_back(BrowserRow{
            localizer_.text("No browser found",
                            "Settings › Access: this computer has no browser Lumivex knows."),
            localizer_.text("Lumivex reads a browser once one is installed.",
                            "Settings › Access: under \"No browser found\".")});
    }
    return rows;
}

std::vector<std::string> AccessTab::installedBrowserNames(
    const std::map<std::string, std::string, std::less<>>& browsers,
    const std::function<bool(std::string_view identifier)>& installed) {
    std::set<std::string> names;
    for (const auto& [identifier, name] : browsers) {
        if (!names.contains(name) && installed(identifier)) names.insert(name);
    }
    return {names.begin(), names.end()};
}

void AccessTab::completed() {
    if (services_.onChange) services_.onChange();
    changed_.emit(Change::state);
}

}  // namespace lumivex
