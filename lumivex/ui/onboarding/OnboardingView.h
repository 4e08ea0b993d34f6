#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/time/Clock.h"
#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/present/onboarding/OnboardingSky.h"
#include "lumivex/ui/onboarding/SiteReveal.h"
#include "lumivex/ui/sky/SkyInputs.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QGraphicsOpacityEffect;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace lumivex::ui {
class HeroSkyView;
}

namespace lumivex::ui::onboarding {

class AlwaysOnStep;
class FeelItStep;
class LetItSeeStep;
class OnboardingChip;
class PageDots;
class PermissionRow;

// The first run, filling the main window: the onboarding sky, the Quit button, the current step
// in a scrolling area (a widget of its own per step) and the footer with Back, the page dots and
// the forward button. It draws the model and forwards input; Return presses the footer's forward
// button.
class OnboardingView : public QWidget {
  public:
    struct Options {
        bool allowGl = true;           // false: the sky's fallback, as without GL
        const Clock* media = nullptr;  // the sky's media time; the system clock when none
        HourSource hour;  // the sky's hour and the colour scheme's; the local hour when none
        // The sky behind the view, filling the same rectangle (the main window's); the view
        // draws on it. None: the view makes its own, behind its content.
        HeroSkyView* sky = nullptr;
    };

    OnboardingView(lumivex::onboarding::OnboardingModel& model, MainLoop& loop, Options options,
                   QWidget* parent = nullptr);
    // Owns the model: the way the app builds it.
    OnboardingView(std::unique_ptr<lumivex::onboarding::OnboardingModel> model, MainLoop& loop,
                   Options options, QWidget* parent = nullptr);
    ~OnboardingView() override;
    lumivex::onboarding::OnboardingModel& model() const { return model_; }

    // ---- For tests and the screenshot program ----
    HeroSkyView* sky() const;
    const SkyInputs& skyInputs() const;
    QWidget* front() const { return front_; }
    QWidget* stepArea() const { return stepArea_; }
    QAbstractButton* quitButton() const { return quit_; }
    QAbstractButton* backButton() const { return back_; }
    QAbstractButton* forwardButton() const { return forward_; }
    PageDots* pageDots() const { return dots_; }
    QLabel* footerNotice() const { return notice_; }
    // The Always on step's parts; none (empty) on another step.
    const std::vector<OnboardingChip*>& chips() const;
    QAbstractButton* disclosureButton() const;
    QToolButton* appMenuButton() const;
    QMenu* appMenu() const;
    QLineEdit* siteField() const;
    QAbstractButton* addSiteButton() const;
    // The practice step's button and the permissions step's rows; none on another step.
    QAbstractButton* practiceButton() const;
    const std::vector<PermissionRow*>& permissionRows() const;
    // Finish the running transitions at once.
    void settleAnimations();
    // Whether the sky, the step or the front is still moving.
    bool moving() const { return motion_.animating(); }
    const lumivex::onboarding::OnboardingSky& motion() const { return motion_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void refresh();
    void rebuildStep();
    void refreshStep();
    void rebuildFooter();
    // Draws a frame of the motion: the sky's numbers, the step coming in, the front going.
    void drawFrame();
    void updateSky();
    void updateShelters();
    // The order Tab takes the controls in.
    void orderTabs();
    void drawStepEntrance(double opacity, double rise);
    QWidget* buildStep();
    void revealAdded();
    void revealPending();

    std::unique_ptr<lumivex::onboarding::OnboardingModel> owned_;
    lumivex::onboarding::OnboardingModel& model_;
    MainLoop& loop_;
    Options options_;
    QPointer<HeroSkyView> sky_;
    bool ownsSky_ = false;
    QWidget* front_ = nullptr;
    // The step is at most this wide, and this far in from the window's sides.
    static constexpr int kStepMaxWidth = 700;
    static constexpr int kStepSideMargin = 42;
    // The header's height where the moon stands in it: the moon and 16 above and below.
    static constexpr int kMoonBandHeight = 16 + 96 + 16;
    bool moonBand_ = false;
    QWidget* header_ = nullptr;
    QAbstractButton* quit_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* stepHolder_ = nullptr;
    QVBoxLayout* stepHolderLayout_ = nullptr;
    QWidget* stepArea_ = nullptr;
    QVBoxLayout* stepAreaLayout_ = nullptr;
    QWidget* footer_ = nullptr;
    QVBoxLayout* footerLayout_ = nullptr;
    QAbstractButton* back_ = nullptr;
    QAbstractButton* forward_ = nullptr;
    PageDots* dots_ = nullptr;
    QLabel* notice_ = nullptr;

    // The step shown: one widget per step, the one of the current step set.
    AlwaysOnStep* alwaysOn_ = nullptr;
    FeelItStep* feelIt_ = nullptr;
    LetItSeeStep* letItSee_ = nullptr;
    // A typed site's result to scroll into view once drawn; outlives the step's widgets.
    SiteReveal reveal_;

    lumivex::onboarding::Step shownStep_ = lumivex::onboarding::Step::open;
    bool built_ = false;
    QString stepSignature_;    // what a simple step showed when it was built
    QString footerSignature_;  // what the footer showed when it was built
    int appearance_ = -1;
    bool committedShown_ = false;
    QGraphicsOpacityEffect* frontFade_ = nullptr;
    // The motion, on the main loop's time; made after the model, gone before it.
    lumivex::onboarding::OnboardingSky motion_;
};

}  // namespace lumivex::ui::onboarding
