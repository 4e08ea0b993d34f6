#include "lumivex/desktop/DesktopIdentities.h"

#include <algorithm>
#include <array>

namespace lumivex::desktopIdentities {

namespace {

// The kernel keeps a process name to this many bytes (/proc/<pid>/comm).
constexpr std::size_t kProcessNameBytes = 15;

constexpr auto kLockScreenIds = std::to_array<std::string_view>({
    "light-locker",
    "xscreensaver",
    "gnome-screensaver",
    "mate-screensaver",
    "cinnamon-screensaver",
    "xfce4-screensaver",
    "i3lock",
    "kscreenlocker_greet",
});

constexpr auto kLockScreenNames = std::to_array<std::string_view>({
    "xscreensaver",
    "xscreensaver-auth",
    "light-locker",
    "i3lock",
    "i3lock-color",
    "slock",
    "xsecurelock",
    "xlock",
    "xtrlock",
    "kscreenlocker_greet",
    "gnome-screensaver",
    "gnome-screensaver-dialog",
    "mate-screensaver",
    "mate-screensaver-dialog",
    "cinnamon-screensaver",
    "cinnamon-screensaver-pam-helper",
    "xfce4-screensaver",
    "xfce4-screensaver-dialog",
});

constexpr auto kPromptIds = std::to_array<std::string_view>({
    "polkit-gnome-authentication-agent-1",
    "org.kde.polkit-kde-authentication-agent-1",
    "polkit-kde-authentication-agent-1",
    "polkit-mate-authentication-agent-1",
    "lxqt-policykit-agent",
    "lxpolkit",
});

constexpr auto kPromptNames = std::to_array<std::string_view>({
    "polkit-gnome-authentication-agent-1",
    "polkit-kde-authentication-agent-1",
    "polkit-mate-authentication-agent-1",
    "lxqt-policykit-agent",
    "lxpolkit",
    "xfce-polkit",
    "gcr-prompter",
    "pinentry",
    "pinentry-gtk-2",
    "pinentry-gnome3",
    "pinentry-qt",
    "ksecretd",
    "ksshaskpass",
});

// Desktop file ids of the session's own applications. Several are entries hidden from menus
// (NoDisplay) that a window still matches by its class or program.
constexpr auto kSessionInterfaceIds = std::to_array<std::string_view>({
    // GNOME
    "org.gnome.Shell",
    "org.gnome.Settings",
    "gnome-control-center",
    "gnome-universal-access-panel",
    "org.gnome.Nautilus",
    "nautilus-desktop",
    "gnome-panel",
    "gnome-flashback",
    // KDE Plasma
    "org.kde.plasmashell",
    "systemsettings",
    "org.kde.systemsettings",
    "kcm_access",
    "kcmshell5",
    "kcmshell6",
    "org.kde.dolphin",
    "org.kde.kwin",
    "org.kde.krunner",
    // Xfce
    "xfce-settings-manager",
    "xfce4-settings-manager",
    "xfce4-accessibility-settings",
    "panel-preferences",
    "thunar",
    "Thunar",
    "thunar-settings",
    "xfce4-notifyd-config",
    "xfwm4-settings",
    // MATE
    "matecc",
    "mate-control-center",
    "mate-at-properties",
    "caja",
    "caja-browser",
    "mate-panel",
    // Cinnamon
    "cinnamon-settings",
    "cinnamon-settings-accessibility",
    "nemo",
    "nemo-desktop",
    "cinnamon",
    // LXQt and LXDE
    "lxqt-config",
    "lxqt-config-appearance",
    "lxqt-panel",
    "pcmanfm-qt",
    "pcmanfm",
    "pcmanfm-desktop-pref",
    "lxpanel",
    "lxappearance",
});

// Classes and process names of the same, with the panels, docks, notification daemons and
// window managers that have no entry.
constexpr auto kSessionInterfaceNames = std::to_array<std::string_view>({
    // GNOME
    "gnome-shell",
    "gnome-control-center",
    "gnome-panel",
    "gnome-flashback",
    "nautilus",
    "org.gnome.Nautilus",
    "nautilus-desktop",
    "gnome-session",
    "gnome-session-binary",
    "mutter",
    "metacity",
    // KDE Plasma
    "plasmashell",
    "systemsettings",
    "systemsettings5",
    "kcmshell5",
    "kcmshell6",
    "dolphin",
    "krunner",
    "kwin",
    "kwin_x11",
    "ksmserver",
    "ksmserver-logout-greeter",
    "kded5",
    "kded6",
    // Xfce
    "xfce4-panel",
    "wrapper-2.0",
    "xfdesktop",
    "xfwm4",
    "xfce4-session",
    "xfce4-session-logout",
    "xfce4-settings-manager",
    "xfsettingsd",
    "xfce4-accessibility-settings",
    "xfce4-appearance-settings",
    "xfce4-display-settings",
    "xfce4-keyboard-settings",
    "xfce4-mouse-settings",
    "xfce4-notifyd",
    "xfce4-notifyd-config",
    "thunar",
    // MATE
    "mate-panel",
    "mate-control-center",
    "mate-at-properties",
    "mate-session",
    "mate-notification-daemon",
    "caja",
    "marco",
    // Cinnamon
    "cinnamon",
    "cinnamon-settings",
    "cinnamon-session",
    "nemo",
    "nemo-desktop",
    "muffin",
    // LXQt and LXDE
    "lxqt-panel",
    "lxqt-config",
    "lxqt-config-appearance",
    "lxqt-session",
    "lxqt-leave",
    "lxqt-notificationd",
    "lxqt-runner",
    "pcmanfm-qt",
    "pcmanfm",
    "lxpanel",
    "lxsession",
    "lxappearance",
    // Panels, docks, trays and notification daemons of plain window managers
    "tint2",
    "polybar",
    "i3bar",
    "plank",
    "stalonetray",
    "trayer",
    "dunst",
    "notify-osd",
    "notification-daemon",
    // Window managers
    "openbox",
    "fluxbox",
    "i3",
    "awesome",
    "bspwm",
    "icewm",
    "jwm",
    "fvwm3",
    "compiz",
});

constexpr auto kOwnNames = std::to_array<std::string_view>({"lumivex", "Lumivex"});

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Whether `name` is the listed program's name or class, or the process name the kernel cut from
// a longer one.
bool nameIs(std::string_view listed, std::string_view name) {
    if (sameIgnoringCase(listed, name)) return true;
    return name.size() == kProcessNameBytes && listed.size() > kProcessNameBytes &&
           sameIgnoringCase(listed.substr(0, kProcessNameBytes), name);
}

// A plain walk: these are found on every tick, where a length that differs rules out nearly every
// entry before a byte is compared.
template <std::size_t N>
bool hasId(const std::array<std::string_view, N>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <std::size_t N>
bool hasName(const std::array<std::string_view, N>& list, std::string_view name) {
    if (name.empty()) return false;
    return std::any_of(list.begin(), list.end(),
                       [name](std::string_view listed) { return nameIs(listed, name); });
}

}  // namespace

bool isLockScreenId(std::string_view id) {
    return hasId(kLockScreenIds, id);
}
bool isLockScreenName(std::string_view name) {
    return hasName(kLockScreenNames, name);
}
bool isPromptId(std::string_view id) {
    return hasId(kPromptIds, id);
}
bool isPromptName(std::string_view name) {
    return hasName(kPromptNames, name);
}
bool isSessionInterfaceId(std::string_view id) {
    return hasId(kSessionInterfaceIds, id);
}
bool isSessionInterfaceName(std::string_view name) {
    return hasName(kSessionInterfaceNames, name);
}
bool isOwnId(std::string_view id) {
    return id == kOwnDesktopEntryId;
}
bool isOwnName(std::string_view name) {
    return hasName(kOwnNames, name);
}

bool isSystemInterface(const std::optional<std::string>& id, std::string_view name) {
    if (id) return isLockScreenId(*id) || isPromptId(*id) || isSessionInterfaceId(*id);
    return isLockScreenName(name) || isPromptName(name) || isSessionInterfaceName(name);
}

}  // namespace lumivex::desktopIdentities
