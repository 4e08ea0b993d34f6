#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/present/door/DadiWindowStage.h"
#include "lumivex/theme/Motion.h"
#include "lumivex/ui/door/DadiSkyBand.h"

namespace lumivex::ui {

// What a claim shows on a stage window. It reports the rectangles the sky keeps clear of (its
// shelters, in its own coordinates) and tells the root when they move.
class DadiStageContent : public QWidget {
  public:
    using QWidget::QWidget;
    virtual std::vector<QRectF> shelters() const { return {}; }
    // How far the content has faded in (1) or out (0) with the stage.
    virtual void setFade(double fade) { (void)fade; }
    std::function<void()> sheltersChanged;
};

// Builds the claim's content for one window; `isHero` is true on the hero display's window.
using DadiContentBuilder = std::function<DadiStageContent*(bool isHero, QWidget* parent)>;

// The root of every stage window: a darkening layer, the aperture (a slit that opens across the
// middle onto the sky, edged by two glowing seams) and the claim's content. It plays the arrival
// when shown and the departure while the stage closes; it never decides either.
class DadiStageRoot final : public QWidget {
  public:
    // The five values the animations move.
    struct Values {
        double seam = 0;     // opacity of the seam lines
        double width = 0;    // the aperture's width, a fraction of the window's
        double height = 0;   // the aperture's height, a fraction of the window's
        double page = 0;     // opacity of the black darkening layer
        double skyIn = 0;    // opacity of the whole aperture
        double content = 1;  // opacity of the claim's content; 0 once the stage closes
    };

    DadiStageRoot(const DadiStageModel& model, std::string displayID, DadiSkyBand sky,
                  DadiContentBuilder content, QWidget* parent = nullptr);
    ~DadiStageRoot() override;

    const Values& values() const { return values_; }
    // The aperture's rectangle now, in the root's coordinates.
    QRectF apertureRect() const;
    DadiStageContent* content() const { return content_; }
    QWidget* sky() const { return sky_; }
    bool isHero() const { return isHero_; }
    const DadiSkyPlacement& placement() const { return placement_; }

    // Ends the running animations at their end values (screenshots and tests).
    void settleAnimations();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Track {
        double Values::*value;
        double from = 0;
        double to = 0;
        Theme::TimingCurve curve;
        double duration = 0;
        double delay = 0;
        bool started = false;
    };

    void followModel();
    void arrive();
    void leave();
    void startTracks(std::vector<Track> tracks);
    void step();
    void applyValues();
    void updatePlacement();
    void fadeContent(bool closing);

    const DadiStageModel& model_;
    std::string displayID_;
    DadiSkyBand band_;
    DadiContentBuilder builder_;
    QWidget* sky_ = nullptr;
    QWidget* seams_ = nullptr;
    DadiStageContent* content_ = nullptr;
    bool hasClaim_ = false;
    bool closing_ = false;
    bool isHero_ = false;
    bool arrived_ = false;
    Values values_;
    std::vector<Track> tracks_;
    QTimer ticker_;
    QElapsedTimer clock_;
    DadiSkyPlacement placement_;
    Subscription modelSubscription_;
};

}  // namespace lumivex::ui
