#pragma once

#include <string>

namespace lumivex {

class Localizer;

// The fixed words of the Settings window: its title, its tabs, and each tab's headings, switches
// and buttons. What a tab says of the moment (notes, rows, errors) comes from the tab itself.
struct SettingsWording {
    std::string windowTitle;
    struct Tabs {
        std::string general, access, data, about;
        bool operator==(const Tabs&) const = default;
    } tabs;
    struct General {
        std::string atLaunch, openAtLogin;
        std::string focusTimer, notchTimer, boundarySound;
        std::string notices, afterDismiss;
        std::string updates, automaticUpdates;
        bool operator==(const General&) const = default;
    } general;
    struct Access {
        std::string title, detection, model;
        bool operator==(const Access&) const = default;
    } access;
    struct Data {
        std::string stored, outcomeRecords, dailyTotals, deletionNote;
        std::string cancel;  // closes a deletion's confirmation
        bool operator==(const Data&) const = default;
    } data;
    struct About {
        std::string heading, version, compatibility, browsers, coreBoundary;
        bool operator==(const About&) const = default;
    } about;

    bool operator==(const SettingsWording&) const = default;
    static SettingsWording of(const Localizer& localizer);
};

}  // namespace lumivex
