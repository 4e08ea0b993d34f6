#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lumivex::resources {

// A resources folder is one that holds this file.
inline constexpr std::string_view kMarker = "classifier/head.json";

// Where to look for the app's resources, in order.
struct SearchPlaces {
    std::string executable;  // this program's own path
    std::string dataHome;    // $XDG_DATA_HOME, or empty
    std::string dataDirs;    // $XDG_DATA_DIRS, or empty
    std::string home;        // $HOME, or empty
    std::string sourceDir;   // the source tree this program was built from
    std::string binaryDir;   // the build tree this program was built in
};

// The first resources folder among: "share/lumivex" beside the executable's folder (an installed
// "<prefix>/bin/lumivex" finds "<prefix>/share/lumivex"); the source tree's "resources" for a
// program that lives in its build tree; "lumivex" in each XDG data folder ($XDG_DATA_HOME, or
// ~/.local/share, then $XDG_DATA_DIRS, or /usr/local/share and /usr/share). Empty when none
// holds the marker.
std::string find(const SearchPlaces& places, const std::function<bool(const std::string&)>& isFile);

// The resources folder of this process, found once.
const std::string& directory();

}  // namespace lumivex::resources
