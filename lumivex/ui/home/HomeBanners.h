#pragma once

#include <QWidget>
#include <vector>

#include "lumivex/present/home/HomeWording.h"

class QVBoxLayout;

namespace lumivex::home {
class HomeModel;
}

namespace lumivex::ui {

// The stack of notice banners under the status line, rebuilt whenever the rows change. Texts
// from data are plain text.
class HomeBanners final : public QWidget {
  public:
    HomeBanners(home::HomeModel& model, QWidget* parent);
    void show(const std::vector<home::Banner>& rows);
    const std::vector<home::Banner>& rows() const { return rows_; }

    // The widest a card grows.
    static constexpr int kCardWidth = 560;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitCards();

    home::HomeModel& model_;
    std::vector<home::Banner> rows_;
    QVBoxLayout* layout_ = nullptr;
    bool built_ = false;
};

}  // namespace lumivex::ui
