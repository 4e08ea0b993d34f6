#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace lumivex::ui::launcher {

// The launcher's hover and focus highlight: eases out over 0.12 s towards lit or unlit, at once
// under Reduce Motion. The owner repaints as it moves.
class LitFade : public QObject {
  public:
    explicit LitFade(QWidget* owner);

    void setLit(bool lit);
    bool isLit() const { return lit_; }
    // 0 unlit … 1 lit.
    double progress() const { return progress_; }

  private:
    QWidget* owner_;
    QVariantAnimation animation_;
    bool lit_ = false;
    double progress_ = 0;
};

}  // namespace lumivex::ui::launcher
