#pragma once

#include <QWidget>
#include <optional>

#include "lumivex/present/launcher/StructureBar.h"

namespace lumivex::ui::launcher {

// The blocks and rests of a Focus as a thin bar, 10 points high, the live interval lit.
class StructureBarView : public QWidget {
  public:
    explicit StructureBarView(QWidget* parent = nullptr);

    void setBar(const FocusStructure& structure, std::int64_t length,
                const std::optional<lumivex::launcher::LiveInterval>& live);

    QSize sizeHint() const override { return QSize(300, 10); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    FocusStructure structure_;
    std::int64_t length_ = 0;
    std::optional<lumivex::launcher::LiveInterval> live_;
};

}  // namespace lumivex::ui::launcher
