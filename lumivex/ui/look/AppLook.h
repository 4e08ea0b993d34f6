#pragma once

#include <QString>

#include "lumivex/theme/Theme.h"

class QWidget;

namespace lumivex::ui {

// The app's own look for what the desktop would otherwise draw in its colours (a light dialog, a
// light menu bar, a yellow tooltip in a dark app): the sheet colour of the app's panels, its ink,
// lines and accent, in the appearance the app shows at the moment.

// A small dialog window: its palette and one style sheet for its labels and buttons (a focused
// button and the default one wear the accent's outline).
void applyDialogLook(QWidget* window, Theme::Appearance appearance);
// The style sheet of a menu bar and the menus it opens.
QString menuSheet(Theme::Appearance appearance);
// The colours of every tooltip the application shows.
void applyToolTipLook(Theme::Appearance appearance);

// Whether an appearance was set on the widget itself (setAppearance), not inherited: the widget
// that says a view's appearance. (Defined beside setAppearance.)
bool hasOwnAppearance(const QWidget* widget);

}  // namespace lumivex::ui
