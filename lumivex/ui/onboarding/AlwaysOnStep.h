#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/present/onboarding/OnboardingStep.h"
#include "lumivex/ui/onboarding/SiteReveal.h"

class QAbstractButton;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace lumivex::ui::onboarding {

class OnboardingChip;

// The Always on step: the category chips, a waiting turn-off with its way to keep it on, the
// Always on line, and the exact app and site rules behind a disclosure.
class AlwaysOnStep final : public QWidget {
  public:
    struct Hooks {
        QScrollArea* scroll = nullptr;  // the view's, to bring the result into view
        SiteReveal* reveal = nullptr;
        // A site was typed in: reveal its result after the refresh it asked for.
        std::function<void()> revealAfterRefresh;
    };

    AlwaysOnStep(const lumivex::onboarding::StepHeading& title,
                 lumivex::onboarding::AlwaysOnChoice& model, Hooks hooks, QWidget* parent);
    // Reads the chips again and builds what lies under them anew.
    void refresh();
    // Scrolls the pending result into view, if it is drawn.
    void revealPending();

    const std::vector<OnboardingChip*>& chips() const { return chips_; }
    QAbstractButton* disclosureButton() const { return disclosure_; }
    QToolButton* appMenuButton() const { return appMenuButton_; }
    QMenu* appMenu() const { return appMenu_; }
    QLineEdit* siteField() const { return siteField_; }
    QAbstractButton* addSiteButton() const { return addSite_; }

  private:
    void rebuildLower();
    void addSite();
    // The line of a refused add, or none.
    QWidget* feedbackRow(QWidget* parent);
    QWidget* appsSection(QWidget* parent);
    QWidget* sitesSection(QWidget* parent);
    QWidget* ruleRow(const lumivex::onboarding::AlwaysOnChoice::RuleRow& row, bool app,
                     QWidget* parent);

    lumivex::onboarding::AlwaysOnChoice& model_;
    Hooks hooks_;
    std::vector<OnboardingChip*> chips_;
    QWidget* lower_ = nullptr;
    QVBoxLayout* lowerLayout_ = nullptr;
    QAbstractButton* disclosure_ = nullptr;
    QToolButton* appMenuButton_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QLineEdit* siteField_ = nullptr;
    QAbstractButton* addSite_ = nullptr;
    std::map<std::string, QPointer<QWidget>> siteRows_;
    QPointer<QWidget> feedbackRow_;
};

}  // namespace lumivex::ui::onboarding
