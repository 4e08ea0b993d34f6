#pragma once

#include <optional>

#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/shell/AppShell.h"
#include "lumivex/present/tray/FocusChipSync.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"

namespace lumivex {

// The tray glyph is filled while Always on has a category or an exact rule.
bool alwaysOnConfigured(const Intent& intent);

// How many targets the active mode covers: its exact sites and apps and the categories guarded by
// Always on or by the mode's own policy.
std::int64_t coveredTargets(const Intent& intent, const Localizer& localizer);

MenuBarPanelInputs menuBarPanelInputs(AppShell& shell, const Localizer& localizer);

// The chip's inputs now; `builtIn` is the built-in display as the desktop reports it.
FocusChipInputs focusChipInputs(AppShell& shell, const UserDefaults& defaults,
                                std::optional<ChipScreen> builtIn);

// The built-in display and its notch. This desktop reports no notch; with the simulated notch
// setting on, the main screen stands in for a built-in display with a notch, so the chip can be
// seen.
std::optional<ChipScreen> builtInChipScreen(const Displays& displays, const UserDefaults& defaults);

}  // namespace lumivex
