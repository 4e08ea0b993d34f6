#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumivex::desktopIdentities {

// The applications of an X11 session that are the session itself rather than something a person
// works in, as the workspace reports them: by desktop file id when an application's window matched
// a .desktop entry, else by name, which is then the window's WM_CLASS class or the process name
// (the kernel keeps only the first 15 bytes of that). Names are compared without regard to ASCII
// case, since a class is the program's name with a capital first letter ("Xfce4-panel").
//
// The tables cover GNOME, KDE Plasma, Xfce, MATE, Cinnamon, LXQt and LXDE and the common plain
// window managers.

// This app's own desktop file id ("lumivex.desktop").
inline constexpr std::string_view kOwnDesktopEntryId = "lumivex";

// Screen lockers and their unlock dialogs.
bool isLockScreenId(std::string_view desktopEntryId);
bool isLockScreenName(std::string_view name);

// Prompts that ask for a password on the system's behalf (polkit agents, the keyring's and the
// key agents' prompts): never judged, never hidden.
bool isPromptId(std::string_view desktopEntryId);
bool isPromptName(std::string_view name);

// The rest of the session's own interface: panels and docks, desktop shells and the desktop
// windows of file managers, the file managers, settings applications, notification daemons,
// session dialogs and the window manager.
bool isSessionInterfaceId(std::string_view desktopEntryId);
bool isSessionInterfaceName(std::string_view name);

// This app, by its desktop file id or its window's class or process name.
bool isOwnId(std::string_view desktopEntryId);
bool isOwnName(std::string_view name);

// Whether an application reported with this identity is a part of the session that is never
// judged and that Leave never hides or closes: a lock screen, a prompt or the session's own
// interface. With an id, the id alone decides, so that an application cannot pass for one of these
// by its name; the name decides only for a window without an entry.
bool isSystemInterface(const std::optional<std::string>& desktopEntryId, std::string_view name);

}  // namespace lumivex::desktopIdentities
