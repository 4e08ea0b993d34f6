#pragma once

#include <cstdint>

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/home/HomeModel.h"
#include "lumivex/present/home/HomeSky.h"
#include "lumivex/theme/SkyScene.h"
#include "lumivex/ui/sky/SkyInputs.h"

class QLabel;
class QScrollArea;
class QTimer;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace lumivex::review {
class ReviewModel;
}

namespace lumivex::ui {

class HeroSkyView;
class ReviewView;
class MoonTarget;
class MoonRings;
class HomeBanners;
class CornerGlyph;
class RecordCaption;
class HomeRulesPanel;
class WindowOcclusion;

// Home: the sky behind, the centred column with the moon line, the status line and the banners,
// the moon's button and rings, the three corners, Review in the column's place and the Rules
// panel over everything. It draws what its model says and forwards input to it; the launcher,
// the running Focus's controls and the Rules view come from the factories in Options.
class HomeView : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        bool heroSkyEnabled = true;  // the setting `AppSettings::heroSky`
        bool allowGl = true;
        std::optional<std::string> version;  // the build's version and commit, when known
        std::optional<std::string> commit;
        // The sky's hour; the local hour when empty.
        HourSource hour;
        // Review in place of the column; none leaves the Review corner without a pane.
        review::ReviewModel* reviewModel = nullptr;
        // The Focus launcher, laid over the Home area while it is open.
        std::function<QWidget*(QWidget* parent)> makeLauncher;
        // Places the launcher in Home's area of the given size.
        std::function<void(QWidget* launcher, QSize area)> placeLauncher;
        // The running Focus's controls, under the status line while a Focus runs or is paused.
        std::function<QWidget*(QWidget* parent)> makeStatusControls;
        // The Rules view inside the Rules panel's card.
        std::function<QWidget*(QWidget* parent)> makeRulesView;
    };

    HomeView(home::HomeModel& model, MainLoop& loop, const Localizer& localizer, Options options,
             QWidget* parent = nullptr);
    ~HomeView() override;

    home::HomeModel& model() const { return model_; }
    HeroSkyView* sky() const { return sky_; }
    MoonTarget* moonTarget() const { return moon_; }
    MoonRings* moonRings() const { return rings_; }
    QLabel* moonLine() const { return moonLine_; }
    // The hint that takes the moon line's place while the moon is hovered.
    QLabel* moonHintLine() const { return moonHint_; }
    QLabel* statusLine() const { return status_; }
    HomeBanners* banners() const { return banners_; }
    CornerGlyph* rulesCorner() const { return rulesCorner_; }
    CornerGlyph* reviewCorner() const { return reviewCorner_; }
    CornerGlyph* gear() const { return gear_; }
    class QMenu* gearMenu() const {
        return gearMenu_;
    }
    RecordCaption* caption() const { return caption_; }
    QWidget* rulesPanel() const;
    ReviewView* reviewView() const { return review_; }
    QWidget* column() const { return column_; }
    // The moon's rectangle as the button lays it.
    QRect moonRect() const;
    // The values the sky is given now (animated ones at their current point).
    const SkyInputs& skyInputs() const { return skyInputs_; }
    // Whether the status line is redrawn every second.
    bool statusTicking() const;
    // Whether any of Home's own timers runs (the status line, the hour, the motion's frames).
    bool anyTimerRunning() const;
    // Jumps every animation to its end (screenshots).
    void settle();
    // The sky's numbers as they move.
    const home::HomeSky& homeSky() const { return homeSky_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void sync();
    // Sizes the moon line's and the status line's text for the pane's width.
    void applyTextSizes();
    void relayout();
    // Places the launcher again, a loop turn later, once its content asks for another size.
    void placeLauncherSoon();
    void refreshStatus();
    void orderTabs();
    // Moves the keyboard to the open Rules panel's next or previous control, round its own
    // controls only, scrolling the form to it.
    bool focusInRules(bool next);
    void refreshScheme();
    void pushSky();
    // Draws a frame of the motion: the faded layers and the sky.
    void drawFrame();
    void drawMotion();
    void watchWindow();
    void reportVisibility();
    // Starts or stops what ticks for the eye: the status line's clock, the minute's redraw and
    // the sky's motion frames.
    void setOnScreen(bool onScreen);

    home::HomeModel& model_;
    MainLoop& loop_;
    const Localizer& localizer_;
    Options options_;
    home::HomeSky homeSky_;
    Subscription subscription_;
    home::ColumnGeometry geometry_;

    HeroSkyView* sky_ = nullptr;
    QWidget* column_ = nullptr;
    QGraphicsOpacityEffect* columnFade_ = nullptr;
    QGraphicsOpacityEffect* launcherFade_ = nullptr;
    QGraphicsOpacityEffect* captionFade_ = nullptr;
    QGraphicsOpacityEffect* reviewFade_ = nullptr;
    QLabel* moonLine_ = nullptr;
    QLabel* moonHint_ = nullptr;
    QColor lineInk_;
    int lineAlpha_ = -1;  // the inks last given to the moon line and the hint
    int hintAlpha_ = -1;
    QLabel* status_ = nullptr;
    // The status line's width and font as last laid out, which its text is fitted to.
    int statusWidth_ = 0;
    QFont statusFont_;
    QWidget* statusControls_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    HomeBanners* banners_ = nullptr;
    ReviewView* review_ = nullptr;
    MoonRings* rings_ = nullptr;
    MoonTarget* moon_ = nullptr;
    QWidget* launcher_ = nullptr;
    RecordCaption* caption_ = nullptr;
    CornerGlyph* rulesCorner_ = nullptr;
    CornerGlyph* reviewCorner_ = nullptr;
    CornerGlyph* gear_ = nullptr;
    class QMenu* gearMenu_ = nullptr;
    HomeRulesPanel* panel_ = nullptr;

    QTimer* statusTimer_ = nullptr;
    QTimer* minuteTimer_ = nullptr;
    QPointer<QWidget> watchedWindow_;
    QMetaObject::Connection visibilityConnection_;
    QPointer<WindowOcclusion> occlusion_;

    SkyInputs skyInputs_;
    std::optional<SkyHologram> hologram_;
    bool first_ = true;
    bool lastReview_ = false;
    int lastCues_ = 0;
    bool shownOnce_ = false;
    bool launcherPlacementPosted_ = false;
    bool onScreen_ = false;  // shown, and its window neither minimised nor wholly covered
    std::optional<Theme::Appearance> scrollAppearance_;  // the scroll indicator's inks
};

}  // namespace lumivex::ui
