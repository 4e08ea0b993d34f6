#pragma once

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "lumivex/model/TargetRule.h"
#include "lumivex/present/rules/RulesTexts.h"
#include "lumivex/ui/rules/FormSection.h"
#include "lumivex/ui/rules/RulesControls.h"

namespace lumivex::ui::rules {

// The site and app sections shared by a Focus's form and the Always on editor. `Model` is the
// Rules model or the Always on editor model: both offer the same site and app operations.
template <class Model>
class ExactRulesSections {
  public:
    ExactRulesSections(Model& model, const lumivex::rules::RulesTexts& texts,
                       std::function<std::string(std::string_view)> removeLabel, bool elideSites,
                       QWidget* parent)
        : model_(model), removeLabel_(std::move(removeLabel)), elideSites_(elideSites) {
        sites = new FormSection(texts.sitesSection, parent);
        siteRows_ = new QVBoxLayout;
        siteRows_->setSpacing(2);
        sites->rows()->addLayout(siteRows_);
        auto* entry = new QHBoxLayout;
        domainField = new QLineEdit(sites->card());
        domainField->setPlaceholderText(qs(texts.sitePlaceholder));
        domainField->setAccessibleName(qs(texts.sitesSection));
        addDomainButton = new QPushButton(qs(texts.add), sites->card());
        addDomainButton->setAutoDefault(false);
        entry->addWidget(domainField, 1);
        entry->addWidget(addDomainButton);
        sites->rows()->addLayout(entry);
        QObject::connect(domainField, &QLineEdit::textEdited, domainField,
                         [this](const QString& text) { model_.setTypedDomain(utf8(text)); });
        QObject::connect(domainField, &QLineEdit::returnPressed, domainField, [this] {
            model_.addDomain();
            revealAfterAdd(false);
        });
        QObject::connect(addDomainButton, &QPushButton::clicked, addDomainButton, [this] {
            model_.addDomain();
            revealAfterAdd(false);
        });

        apps = new FormSection(texts.appsSection, parent);
        appRows_ = new QVBoxLayout;
        appRows_->setSpacing(2);
        apps->rows()->addLayout(appRows_);
        runningMenuButton = new QToolButton(apps->card());
        runningMenuButton->setText(qs(texts.chooseRunningApp));
        runningMenuButton->setPopupMode(QToolButton::InstantPopup);
        runningMenuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        runningMenu_ = new QMenu(runningMenuButton);
        runningMenuButton->setMenu(runningMenu_);
        QObject::connect(runningMenu_, &QMenu::aboutToShow, runningMenu_,
                         [this] { fillRunningMenu(); });
        auto* menuLine = new QHBoxLayout;
        menuLine->addWidget(runningMenuButton);
        menuLine->addStretch(1);
        apps->rows()->addLayout(menuLine);

        advancedToggle = new SymbolButton(Symbol::chevronRight, 11, apps->card());
        advancedToggle->setText(qs(texts.advancedBundleID));
        advancedToggle->setCheckable(true);
        advanced_ = new QWidget(apps->card());
        auto* fields = new QVBoxLayout(advanced_);
        fields->setContentsMargins(0, 0, 0, 0);
        appLabelField = new QLineEdit(advanced_);
        appLabelField->setPlaceholderText(qs(texts.appNamePlaceholder));
        auto* idLine = new QHBoxLayout;
        bundleField = new QLineEdit(advanced_);
        bundleField->setPlaceholderText(qs(texts.bundleIDPlaceholder));
        addAppButton = new QPushButton(qs(texts.addApp), advanced_);
        addAppButton->setAutoDefault(false);
        idLine->addWidget(bundleField, 1);
        idLine->addWidget(addAppButton);
        fields->addWidget(appLabelField);
        fields->addLayout(idLine);
        advanced_->hide();
        apps->rows()->addWidget(advancedToggle, 0, Qt::AlignLeft);
        apps->rows()->addWidget(advanced_);
        QObject::connect(advancedToggle, &QAbstractButton::toggled, advanced_, [this](bool open) {
            advancedToggle->setSymbol(open ? Symbol::chevronDown : Symbol::chevronRight);
            advanced_->setVisible(open);
        });
        QObject::connect(appLabelField, &QLineEdit::textEdited, appLabelField,
                         [this](const QString& text) { model_.setTypedAppLabel(utf8(text)); });
        QObject::connect(
            bundleField, &QLineEdit::textEdited, bundleField,
            [this](const QString& text) { model_.setTypedBundleIdentifier(utf8(text)); });
        QObject::connect(addAppButton, &QPushButton::clicked, addAppButton, [this] {
            model_.addTypedApp();
            revealAfterAdd(true);
        });
    }

    void refresh() {
        const auto domains = model_.domains();
        if (domains != shownDomains_) {
            clearLayout(siteRows_);
            for (const auto& domain : domains) siteRows_->addLayout(siteRow(domain));
            shownDomains_ = domains;
        }
        setText(domainField, model_.typedDomain());
        addDomainButton->setEnabled(model_.canAddDomain());
        sites->setNote(model_.sitesNote());

        std::vector<AppTargetRule> rules = model_.apps();
        if (rules != shownApps_) {
            clearLayout(appRows_);
            for (const auto& rule : rules) appRows_->addLayout(appRow(rule));
            shownApps_ = std::move(rules);
        }
        runningMenuButton->setEnabled(model_.runningAppMenuEnabled());
        setText(appLabelField, model_.typedAppLabel());
        setText(bundleField, model_.typedBundleIdentifier());
        apps->setNote(model_.appsNote());
    }

    FormSection* sites = nullptr;
    FormSection* apps = nullptr;
    QLineEdit* domainField = nullptr;
    QPushButton* addDomainButton = nullptr;
    QToolButton* runningMenuButton = nullptr;
    SymbolButton* advancedToggle = nullptr;
    QLineEdit* appLabelField = nullptr;
    QLineEdit* bundleField = nullptr;
    QPushButton* addAppButton = nullptr;

    QMenu* runningMenu() const { return runningMenu_; }
    // The running apps as menu items, refilled from the model each time the menu opens.
    void fillRunningMenu() {
        runningMenu_->clear();
        for (const auto& choice : model_.runningApps()) {
            QAction* action = runningMenu_->addAction(literalButtonText(choice.displayLabel));
            QObject::connect(action, &QAction::triggered, runningMenu_, [this, choice] {
                model_.addRunningApp(choice);
                revealAfterAdd(true);
            });
        }
    }

    // After an add: the section's entry row and the line under it (why the add was refused) are
    // scrolled into view once the form has been laid out again, since a new row above them or the
    // line itself can push them below the visible edge.
    void revealAfterAdd(bool app) {
        QScrollArea* area = nullptr;
        for (QWidget* w = sites->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea*>(w);
        if (!area) return;
        QPointer<QScrollArea> guard(area);
        QPointer<FormSection> section(app ? apps : sites);
        QPointer<QWidget> entry(app ? static_cast<QWidget*>(addAppButton)
                                    : static_cast<QWidget*>(addDomainButton));
        // Two turns: the form refreshes on the first, its layout settles before the second.
        QTimer::singleShot(0, area, [guard, section, entry] {
            QTimer::singleShot(0, guard, [guard, section, entry] {
                if (!guard || !section) return;
                if (QWidget* content = guard->widget(); content && content->layout())
                    content->layout()->activate();
                // The scroll area takes the content's new height (and its range) now.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                if (entry && entry->isVisible()) guard->ensureWidgetVisible(entry, 8, 24);
                if (section->note()->isVisible())
                    guard->ensureWidgetVisible(section->note(), 8, 16);
            });
        });
    }

  private:
    static void setText(QLineEdit* field, const std::string& text) {
        const QString value = qs(text);
        if (field->text() != value) field->setText(value);
    }

    QHBoxLayout* siteRow(const std::string& domain) {
        auto* line = new QHBoxLayout;
        auto* label = plainLabel(qs(domain), sites->card());
        if (elideSites_) {
            label->setMinimumWidth(40);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setText(label->fontMetrics().elidedText(qs(domain), Qt::ElideMiddle, 520));
            label->setToolTip(qs(domain));
        } else {
            label->setWordWrap(true);
        }
        line->addWidget(label, 1);
        line->addWidget(removeButton(removeLabel_(domain), sites->card(),
                                     [this, domain] { model_.removeDomain(domain); }));
        return line;
    }

    QHBoxLayout* appRow(const AppTargetRule& rule) {
        auto* line = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* name = plainLabel(qs(rule.displayLabel), apps->card());
        auto* identifier = plainLabel(qs(rule.bundleIdentifier), apps->card());
        identifier->setFont(sansFont(11));
        setTextColor(identifier, themeColor(apps, Theme::textSec));
        texts->addWidget(name);
        texts->addWidget(identifier);
        line->addLayout(texts, 1);
        const std::string bundle = rule.bundleIdentifier;
        line->addWidget(removeButton(removeLabel_(rule.displayLabel), apps->card(),
                                     [this, bundle] { model_.removeApp(bundle); }));
        return line;
    }

    static SymbolButton* removeButton(const std::string& label, QWidget* parent,
                                      std::function<void()> action) {
        auto* button = new SymbolButton(Symbol::minusCircleFill, 15, parent);
        button->setFixedSize(24, 24);
        button->setAccessibleName(qs(label));
        QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
        return button;
    }

    Model& model_;
    std::function<std::string(std::string_view)> removeLabel_;
    bool elideSites_;
    QVBoxLayout* siteRows_ = nullptr;
    QVBoxLayout* appRows_ = nullptr;
    QMenu* runningMenu_ = nullptr;
    QWidget* advanced_ = nullptr;
    std::vector<std::string> shownDomains_;
    std::vector<AppTargetRule> shownApps_;
};

}  // namespace lumivex::ui::rules
