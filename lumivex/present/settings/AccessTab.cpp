#include "lumivex/present/settings/AccessTab.h"

#include "lumivex/model/Intent.h"

namespace lumivex {

AccessTab::AccessTab(Services services, const Localizer& localizer)
    : services_(std::move(services)), localizer_(localizer) {
    // The coordinator tells before it stores: redraw in a later turn, from the stored value.
    snapshotSubscription_ =
        services_.coordinator.subscribe([this](const PermissionCoordinator::Snapshot&) {
            services_.loop.post(lifetime_.guard([this] { changed_.emit(); }));
        });
}

void AccessTab::refresh() {
    accessibilityTrusted_ = services_.accessibilityTrusted && services_.accessibilityTrusted();
    services_.coordinator.retry(PermissionCapability::screenRecording());
    changed_.emit();
}

void AccessTab::trustChanged() {
    accessibilityTrusted_ = services_.accessibilityTrusted && services_.accessibilityTrusted();
    changed_.emit();
}

std::vector<AccessTab::Row> AccessTab::permissionRows() const {
    const char* comment = "Settings › Access: a permission row.";
    using Status = onboarding::LetItSeeStatus;
    Row accessibility{Permission::accessibility, localizer_.text("Accessibility", comment),
                      localizer_.text("Reads the text in your focused window.", comment),
                      accessibilityTrusted_ ? Status::on() : Status::off()};
    if (accessibilityTrusted_ && services_.accessibilityGap) {
        if (auto gap = services_.accessibilityGap()) accessibility.detail = std::move(*gap);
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
    changed_.emit();
}

std::string AccessTab::permissionNote() const {
    if (settingsFailure_) return *settingsFailure_;
    return localizer_.text("Lumivex never records audio or keeps screen images.",
                           "Settings › Access: under the two permission rows.");
}

PermissionState AccessTab::browserState(PermissionBrowser browser) const {
    const auto& table = services_.coordinator.snapshot().browserAutomation;
    const auto it = table.find(browser);
    if (it != table.end()) return it->second;
    return PermissionState::unsupported(localizer_.text(
        "Unknown browser", "The access status of a browser the app does not know."));
}

std::string AccessTab::permissionDescription(const PermissionState& state, const Localizer& l) {
    std::string line;
    switch (state.kind()) {
        case PermissionState::Kind::unsupported:
        case PermissionState::Kind::degraded:
            line = state.reason();
            break;
        case PermissionState::Kind::notRequested:
            line = l.text("Not requested", "Settings › Access: a browser's automation state.");
            break;
        case PermissionState::Kind::denied:
            line = l.text("Denied \xE2\x80\x94 Open Settings remains available",
                          "Settings › Access: a browser's automation state.");
            break;
        case PermissionState::Kind::granted:
            line = l.text("Reads the active page address locally",
                          "Settings › Access: a browser's automation state.");
            break;
    }
    return l.format("%@.", "A status line made one sentence. %@ is the line.", {line});
}

std::vector<AccessTab::BrowserRow> AccessTab::browserRows() const {
    std::vector<BrowserRow> rows;
    for (const auto browser : kAllPermissionBrowsers) {
        const PermissionState state = browserState(browser);
        BrowserRow row{browser,
                       std::string(toRaw(browser)),
                       permissionDescription(state, localizer_),
                       BrowserControl::none,
                       {}};
        switch (state.kind()) {
            case PermissionState::Kind::unsupported:
                break;
            case PermissionState::Kind::notRequested:
                row.control = BrowserControl::request;
                break;
            case PermissionState::Kind::granted:
                row.control = BrowserControl::granted;
                break;
            case PermissionState::Kind::denied:
                row.control = BrowserControl::retryAndOpen;
                row.stateText = localizer_.text("Not allowed", "Settings › Access: beside Retry.");
                break;
            case PermissionState::Kind::degraded:
                row.control = BrowserControl::retryAndOpen;
                row.stateText = localizer_.text("Not checked", "Settings › Access: beside Retry.");
                break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void AccessTab::request(PermissionBrowser browser) {
    services_.coordinator.requestAutomation(browser, lifetime_.guard([this] { completed(); }));
}

void AccessTab::retry(PermissionBrowser browser) {
    services_.coordinator.retry(PermissionCapability::browserAutomation(browser),
                                lifetime_.guard([this] { completed(); }));
}

void AccessTab::openBrowserSettings(PermissionBrowser browser) {
    (void)services_.coordinator.openSettings(PermissionCapability::browserAutomation(browser));
}

std::optional<std::string> AccessTab::browserNote() const {
    std::vector<PermissionState> states;
    for (const auto browser : kAllPermissionBrowsers) states.push_back(browserState(browser));
    const auto notes = PermissionCoordinator::browserNote(states, localizer_);
    if (notes.empty()) return std::nullopt;
    return Intent::sentences(notes, localizer_);
}

void AccessTab::completed() {
    if (services_.onChange) services_.onChange();
    changed_.emit();
}

}  // namespace lumivex
