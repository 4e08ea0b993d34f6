#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/card/InterventionPresenter.h"
#include "lumivex/present/card/InterventionWindows.h"

class QLineEdit;
class QVBoxLayout;

namespace lumivex::ui {

class KeyableInterventionPanel;
class LookButton;

// The intervention card, 470 points wide: the choice (ring, target pill, question, "Leave it",
// the breath-gated Continue, wrong call, the Escape hint), the reason card, and the two terminal
// cards, drawn from the presenter's state on the `solid` chrome. Every control calls one
// presenter operation.
class InterventionSurfaceView final : public QWidget {
  public:
    InterventionSurfaceView(InterventionPresenter& presenter, const Localizer& localizer,
                            MainLoop& loop, QWidget* parent = nullptr);

    // The choice card's Continue, for tests.
    LookButton* continueButton() const { return continue_; }
    QLineEdit* reasonField() const { return field_; }
    // Redraws the breath-gated Continue now (it also does every 0.25 s).
    void refreshGate();
    // Return: the card's default action ("Leave it", the reason's Continue, or "Done").
    bool defaultAction();
    // The height the card needs in its panel; told after each new face.
    int neededHeight() const;
    std::function<void(int)> onResize;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void follow();
    void build();
    void buildChoice(const InterventionSurfaceState::Choice& choice);
    void buildIntentEntry(const InterventionSurfaceState::IntentEntry& entry);
    void buildTerminal(const std::string& title, const std::string& message, bool recovery);

    InterventionPresenter& presenter_;
    const Localizer& localizer_;
    MainLoop& loop_;
    QVBoxLayout* stack_;
    QWidget* face_ = nullptr;
    LookButton* continue_ = nullptr;
    QLineEdit* field_ = nullptr;
    QWidget* escapeHint_ = nullptr;
    std::optional<InterventionSurfaceState> shown_;
    CardWording wording_;  // the words of the card shown
    QTimer gateTimer_;
};

// The card panel: one frameless, always-on-top tool window 522 points wide, 390 high (250 for a
// terminal card), 24 points in from the top right of the main screen's visible area. Escape on
// it goes to the presenter. Install with `presenter.setWindows(&panel)`.
class InterventionCardPanel final : public InterventionWindows {
  public:
    InterventionCardPanel(InterventionPresenter& presenter, const Displays& displays,
                          MainLoop& loop, const Localizer& localizer, DiagnosticsLog& diagnostics);
    ~InterventionCardPanel() override;

    void present(const std::optional<InterventionSurfaceState>& state) override;

    bool showing() const { return showing_; }
    QWidget* window() const;
    InterventionSurfaceView* view() const { return view_; }

  private:
    void showCompact(const InterventionSurfaceState& state);
    void fit(double height);
    void hideAll();

    InterventionPresenter& presenter_;
    const Displays& displays_;
    MainLoop& loop_;
    const Localizer& localizer_;
    DiagnosticsLog& diagnostics_;
    bool showing_ = false;
    QPointer<KeyableInterventionPanel> panel_;
    QPointer<InterventionSurfaceView> view_;
};

}  // namespace lumivex::ui
