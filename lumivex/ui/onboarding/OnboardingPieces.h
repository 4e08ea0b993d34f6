#pragma once

#include <QImage>
#include <QLabel>
#include <QMargins>
#include <QWidget>
#include <vector>

#include "lumivex/theme/Theme.h"

class QHBoxLayout;
class QVBoxLayout;

namespace lumivex::ui::onboarding {

// The page dots: one per step, the current one filled. Hidden from screen readers.
class PageDots : public QWidget {
  public:
    PageDots(int index, int count, QWidget* parent = nullptr);
    void setIndex(int index);
    const std::vector<bool>& dots() const { return dots_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int count_;
    std::vector<bool> dots_;
};

// A step's title block: an optional symbol with a soft glow, the serif title, the detail line.
class StepTitle : public QWidget {
  public:
    StepTitle(const std::string& icon, const std::string& title, const std::string& detail,
              Theme::ThemeColor glow, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    bool hasIcon() const { return hasIcon_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Where the words lie, in the block's coordinates.
    QRect wordsRect() const;

    QLabel* title_;
    QLabel* detail_;
    bool hasIcon_;
    // The soft backdrop under the words, kept until its size or colour changes.
    QImage backdrop_;
    QString backdropKey_;
};

// A hairline across the width in a theme colour.
class Hairline final : public QWidget {
  public:
    Hairline(Theme::ThemeColor color, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Theme::ThemeColor color_;
};

// A vertical layout on `widget` with the given spacing and margins.
QVBoxLayout* column(QWidget* widget, int spacing, QMargins margins = {});
// A horizontal layout on `widget` with the given spacing and margins.
QHBoxLayout* row(QWidget* widget, int spacing, QMargins margins = {});

// A label in a theme colour and system font size, shown as plain text.
QLabel* makeLabel(const std::string& text, double pointSize, QFont::Weight weight,
                  Theme::ThemeColor ink, QWidget* parent);
// Re-reads a label's theme colour (after the appearance changed).
void setInk(QWidget* widget, Theme::ThemeColor ink);

}  // namespace lumivex::ui::onboarding
