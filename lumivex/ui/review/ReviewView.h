#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/review/ReviewModel.h"
#include "lumivex/theme/HeroSky.h"

class QAbstractButton;
class QVariantAnimation;

namespace lumivex::ui {

class ProjectionTermPicker;

// The Review pane: two pages of figures laid over the host's sky. It draws texts and numerals
// only; the day bars, the nights strip and the two rings are the sky's, from the hologram this
// view hands to `onHologram`. Both sides place their pieces with HeroSky::reviewGrid.
class ReviewView : public QWidget {
  public:
    struct Options {
        // The sky is drawn behind (`AppSettings::heroSky` on and a renderer present): white inks
        // and a glowing range picker; otherwise the theme's text colours.
        bool skyDrawn = true;
        std::function<void()> onOpenRules;
        std::function<void(std::optional<SkyHologram>)> onHologram;
    };

    ReviewView(review::ReviewModel& model, MainLoop& loop, const Localizer& localizer,
               Options options, QWidget* parent = nullptr);

    // 0 page one … 1 page two, animated between.
    double pan() const { return pan_; }
    HeroSky::ReviewGrid grid() const;

    ProjectionTermPicker* rangePicker() const { return picker_; }
    QAbstractButton* forwardButton() const { return forward_; }
    QAbstractButton* backButton() const { return back_; }
    // The page dots' buttons: 0 page one, 1 page two.
    QAbstractButton* pageDot(int page) const { return page == 0 ? dotOne_ : dotTwo_; }
    QAbstractButton* footerButton() const { return footer_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Inks {
        QColor pri, sec, ter, sand;
    };
    void refresh();
    void layoutChildren();
    void animatePan(double target);
    void paintDays(class QPainter& painter, double dx) const;
    void paintHours(class QPainter& painter, double dx) const;
    void paintPaging(class QPainter& painter) const;
    Inks inks() const;
    QWidget* area(const QString& name);

    review::ReviewModel& model_;
    MainLoop& loop_;
    const Localizer& localizer_;
    Options options_;
    double pan_ = 0;
    QVariantAnimation* panAnimation_ = nullptr;
    ProjectionTermPicker* picker_ = nullptr;
    QAbstractButton* forward_ = nullptr;
    QAbstractButton* back_ = nullptr;
    QAbstractButton* dotOne_ = nullptr;
    QAbstractButton* dotTwo_ = nullptr;
    QAbstractButton* footer_ = nullptr;
    QWidget* moonInfo_ = nullptr;
    QWidget* statsArea_ = nullptr;
    QWidget* chartArea_ = nullptr;
    QWidget* legendArea_ = nullptr;
    QWidget* hourArea_ = nullptr;
    QWidget* categoryArea_ = nullptr;
};

}  // namespace lumivex::ui
