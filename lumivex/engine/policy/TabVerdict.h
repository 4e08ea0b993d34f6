#pragma once

namespace lumivex {

// What Leave does to the guarded page's tab, as a reading finds it.
enum class TabVerdict {
    closes,       // the guarded page is in front, in a window with other tabs: its tab closes
    lastTab,      // it is its window's only tab: the close-tab key would close the browser
    tabsUnknown,  // the window's tabs cannot be counted: the tab might be the last one
    pageChanged,  // the browser shows another page than the one that raised the door
    noWindow,     // the browser has no window any more
};

}  // namespace lumivex
