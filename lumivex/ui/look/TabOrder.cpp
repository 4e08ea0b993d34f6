#include "lumivex/ui/look/TabOrder.h"

#include <QWidget>

namespace lumivex::ui {

std::vector<QWidget*> tabStops(QWidget* root) {
    std::vector<QWidget*> stops;
    if (!root) return stops;
    std::vector<QWidget*> stack{root};
    while (!stack.empty()) {
        QWidget* w = stack.back();
        stack.pop_back();
        if (w->focusPolicy() & Qt::TabFocus) {
            stops.push_back(w);
            continue;  // what lies inside a control follows it
        }
        const auto children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (!(*it)->isWindow()) stack.push_back(*it);
        }
    }
    return stops;
}

void chainTabOrder(const std::vector<QWidget*>& roots) {
    std::vector<QWidget*> order;
    for (QWidget* root : roots) {
        const auto stops = tabStops(root);
        order.insert(order.end(), stops.begin(), stops.end());
    }
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace lumivex::ui
