#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;

namespace lumivex::ui::launcher {

// A Focus mode's symbol, drawn small in the text colour; a name without a drawing shows a plain
// dot.
class ModeIcon : public QWidget {
  public:
    explicit ModeIcon(QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);

    QSize sizeHint() const override { return QSize(20, 18); }

    // The symbol as an icon, for menus.
    static QIcon icon(const QString& symbol, const QColor& color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static void draw(QPainter& painter, const QString& symbol, const QColor& color, QSizeF size);

    QString symbol_;
    QColor color_;
};

}  // namespace lumivex::ui::launcher
