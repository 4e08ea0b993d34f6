#pragma once

#include <QLabel>
#include <QStringList>

namespace lumivex::ui {

// A wrapped plain-text label whose lines come out even: when its text needs more than one line,
// the lines are set in the narrowest width that still takes no more lines, so the last line never
// holds one short word while the others run full. It takes the same height a plain wrapped label
// would, whatever its width.
class BalancedLabel final : public QLabel {
  public:
    explicit BalancedLabel(const QString& text, QWidget* parent = nullptr);

    // The width the lines are set in when the text has `width` to fill.
    int balancedWidth(int width) const;
    // The lines as they are drawn at the label's present width.
    QStringList lines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int lineCount(int width) const;
    QStringList linesAt(int width) const;
    QRect textArea() const;

    // The last balanced width worked out, for the width and text it was worked out for.
    mutable int cachedFor_ = -1;
    mutable int cachedWidth_ = 0;
    mutable QString cachedText_;
    mutable QFont cachedFont_;
};

}  // namespace lumivex::ui
