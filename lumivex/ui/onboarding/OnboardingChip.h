#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>
#include <functional>

#include "lumivex/theme/Theme.h"

namespace lumivex::ui::onboarding {

// One category tile of the Always on choice: its symbol over its name in a rounded outline that
// lights up with a check mark while the category is on. A change of `on` eases over 0.15 s, at
// once with Reduce Motion. Clicks anywhere in the rounded shape count.
class OnboardingChip : public QAbstractButton {
  public:
    OnboardingChip(const QString& title, const QString& systemImage, Theme::ThemeColor accent,
                   bool on, std::function<void()> action, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    // Whether its title is set at 0.85 of its size: it, or a tile beside it, has a title too
    // long for one line at the full size. The tiles side by side share one size.
    bool titleShrunk() const;
    void setOn(bool on);
    // 0 off … 1 on, as drawn now.
    double litProgress() const { return lit_; }

    const QString& title() const { return title_; }
    QSize sizeHint() const override { return QSize(120, 84); }
    QSize minimumSizeHint() const override { return QSize(40, 84); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    QFont titleFont() const;
    bool titleOverflows() const;
    QString title_;  // shown as written; not a mnemonic
    QString symbol_;
    Theme::ThemeColor accent_;
    bool on_;
    double lit_;
    QVariantAnimation animation_;
};

}  // namespace lumivex::ui::onboarding
