#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace lumivex::ui::onboarding {

// Draws the line symbols of the first run by name (category symbols, "checkmark", "info.circle",
// "scope", "app", "globe", "infinity", "timer", "square.stack.3d.up", "cursorarrow.click",
// "text.viewfinder", "macwindow", "checkmark.circle.fill") in `color`, fitted into `box`. Any
// other name draws a small circle. `weight` scales the stroke: 1 regular, below 1 light.
void drawSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
                double weight = 1);

// A symbol as a widget, hidden from screen readers.
class SymbolView : public QWidget {
  public:
    SymbolView(const QString& name, QSize size, QWidget* parent = nullptr);
    void setSymbol(const QString& name);
    void setColor(const QColor& color);
    void setWeight(double weight) { weight_ = weight; }
    // A soft glow of `color` behind the symbol; invalid for none.
    void setGlow(const QColor& color) { glow_ = color; }
    // Draws the symbol this many points square in the middle; the whole widget when 0.
    void setSymbolSide(double side) { side_ = side; }
    QSize sizeHint() const override { return size_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    QSize size_;
    QColor color_;
    QColor glow_;
    double weight_ = 1;
    double side_ = 0;
};

}  // namespace lumivex::ui::onboarding
