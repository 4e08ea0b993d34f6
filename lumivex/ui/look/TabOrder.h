#pragma once

#include <vector>

class QWidget;

namespace lumivex::ui {

// The controls Tab stops on inside `root` (or `root` itself when it takes Tab), depth first in
// the order the children were made, which is the order a view lays them out in: a control's own
// children follow it.
std::vector<QWidget*> tabStops(QWidget* root);

// Chains Tab through the stops of each root in turn, in the order given: a view whose parts are
// made again later (rows, banners, a step's lower half) would otherwise have them come after
// everything made before them. Null roots are passed over.
void chainTabOrder(const std::vector<QWidget*>& roots);

}  // namespace lumivex::ui
