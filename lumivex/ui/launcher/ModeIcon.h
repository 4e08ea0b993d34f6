#pragma once

#include <QWidget>

namespace lumivex::ui::launcher {

// A Focus mode's symbol, drawn small in the text colour: the built-in modes' symbols by name,
// a plain dot for any other.
class ModeIcon : public QWidget {
  public:
    explicit ModeIcon(QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);

    QSize sizeHint() const override { return QSize(20, 18); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString symbol_;
    QColor color_;
};

}  // namespace lumivex::ui::launcher
