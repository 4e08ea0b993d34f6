#include "lumivex/ui/onboarding/LayersStep.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/OnboardingSymbol.h"

namespace lumivex::ui::onboarding {

namespace {

// A panel: an outline with continuous corners and nothing filled, so the sky shows.
class OutlinePanel final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(resolve(Theme::cardStroke, appearanceOf(this)), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

}  // namespace

LayersStep::LayersStep(const lumivex::onboarding::OnboardingModel& model, QWidget* parent)
    : QWidget(parent) {
    auto* l = column(this, 26, {0, 8, 0, 8});
    const auto t = model.title(lumivex::onboarding::Step::layers);
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const auto& panel : model.layerPanels()) {
        auto* box = new OutlinePanel(this);
        box->setAccessibleName(QString::fromStdString(panel.name + ", " + panel.line));
        AccessibleFacts::of(box).role(QAccessible::StaticText).leaf();
        auto* bl = column(box, 8, {16, 16, 16, 16});
        auto* symbol = new SymbolView(QString::fromStdString(panel.icon), QSize(22, 22), box);
        symbol->setColor(resolve(Theme::textPri, appearanceOf(this)));
        symbol->setWeight(0.7);
        bl->addWidget(symbol);
        bl->addWidget(makeLabel(panel.name, 15, QFont::DemiBold, Theme::textPri, box));
        auto* line = makeLabel(panel.line, 13, QFont::Normal, Theme::textSec, box);
        line->setWordWrap(true);
        bl->addWidget(line);
        bl->addStretch(1);
        row->addWidget(box, 1);
    }
    l->addLayout(row);
}

}  // namespace lumivex::ui::onboarding
