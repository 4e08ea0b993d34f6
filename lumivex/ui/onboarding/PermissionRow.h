#pragma once

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/onboarding/LetItSee.h"

class QAbstractButton;
class QLabel;
class QGraphicsOpacityEffect;

namespace lumivex::ui::onboarding {

class SymbolView;

// One system permission: its symbol, name and what it is for, and on the right where it stands:
// a short text, "On" with a check mark that slides in once granted, or "Off" with a button into
// the desktop's settings. Used by onboarding's permissions step and, in the settings density, by
// Settings' Access tab; it keeps no state beyond what it shows and calls `openSettings` only.
class PermissionRow : public QWidget {
  public:
    enum class Density { onboarding, settings };

    PermissionRow(const lumivex::onboarding::LetItSeeRow& row, bool opensSettings, Density density,
                  double grantDelay, std::function<void()> openSettings, const Localizer& localizer,
                  QWidget* parent = nullptr);

    // Shows a new state; a changed status enters with its transition.
    void setRow(const lumivex::onboarding::LetItSeeRow& row, bool opensSettings);
    const lumivex::onboarding::LetItSeeRow& row() const { return row_; }
    bool opensSettings() const { return opensSettings_; }

    // What shows on the right now.
    enum class Form { text, on, settingsButton };
    Form form() const { return form_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* onLabel() const { return onText_; }
    QAbstractButton* settingsButton() const { return settingsButton_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyColors();
    void present(bool animated);
    void enter(QWidget* widget, bool grant);

    lumivex::onboarding::LetItSeeRow row_;
    bool opensSettings_ = false;
    Density density_;
    double grantDelay_;
    std::function<void()> openSettings_;
    const Localizer& localizer_;
    Form form_ = Form::text;
    SymbolView* symbol_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* detail_ = nullptr;
    QWidget* onBox_ = nullptr;
    SymbolView* onMark_ = nullptr;
    QLabel* onText_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* offBox_ = nullptr;
    QLabel* offText_ = nullptr;
    QAbstractButton* settingsButton_ = nullptr;
    QPointer<QAbstractAnimation> entering_;
};

}  // namespace lumivex::ui::onboarding
