#pragma once

#include <string>

namespace lumivex::dbus {

// The session bus this process can reach without starting one: DBUS_SESSION_BUS_ADDRESS, else
// the per-user bus socket in XDG_RUNTIME_DIR. Empty when there is neither. (libdbus itself would
// go on to X11 autolaunch, which starts a bus daemon for the display and can block for good.)
std::string sessionBusAddress();

}  // namespace lumivex::dbus
