#include "lumivex/ui/rules/RulesView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "lumivex/theme/HeroSky.h"
#include "lumivex/ui/look/QuietScrollBar.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/rules/AlwaysOnDetail.h"
#include "lumivex/ui/rules/FocusForm.h"
#include "lumivex/ui/rules/RulesControls.h"
#include "lumivex/ui/rules/RulesSidebar.h"
#include "lumivex/ui/sky/MoonStillImage.h"

namespace lumivex::ui::rules {

namespace {

class VerticalRule : public QWidget {
  public:
    explicit VerticalRule(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), themeColor(this, Theme::sheetLine));
    }
};

}  // namespace

RulesView::RulesView(lumivex::rules::RulesModel& model, MainLoop& loop, QWidget* parent)
    : QWidget(parent), model_(model) {
    applyThemePalette(this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    moonImage_ = std::make_unique<MoonStillImage>(
        MoonStillKey{model_.moon(), HeroSky::look(model_.skyHour()), 36,
                     screen ? screen->devicePixelRatio() : 2},
        [this](const QImage& image) {
            if (alwaysOn_) alwaysOn_->setMoonImage(image);
        });
    setFont(sansFont(13));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    sidebar_ = new RulesSidebar(model_, this);
    line->addWidget(sidebar_);
    line->addWidget(new VerticalRule(this));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of its own for Tab: it draws no focus ring, and Tab reaches the form's controls,
    // which the scroll area keeps in view as they take the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The quiet bar of the app's other scrolling views: a thin thumb in the secondary ink, no
    // light trough and no arrows whatever the hour.
    setQuietScrollBar(scroll_->verticalScrollBar(), resolve(Theme::textSec, appearanceOf(this)));
    // Made inside the scroll area, so the form below reads the host's appearance as it is built.
    detail_ = new QWidget(scroll_);
    detail_->setAutoFillBackground(false);
    auto* detailColumn = new QVBoxLayout(detail_);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    form_ = new FocusForm(model_, detail_);
    detailColumn->addWidget(form_);
    scroll_->setWidget(detail_);
    // The pane's own fill shows through the scrolling detail.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    detail_->setAutoFillBackground(false);
    line->addWidget(scroll_, 1);
    observeChanges(this, loop, model_.changed(), [this] { refresh(); });
    refresh();
}

RulesView::~RulesView() = default;

bool RulesView::moonArriving() const {
    return moonImage_ && moonImage_->arriving();
}

void RulesView::refresh() {
    sidebar_->refresh();
    // Another row's detail opens at its top, not where the previous one was scrolled to.
    const std::string shown = model_.editingID();
    const bool newDetail = shown != shownID_;
    shownID_ = shown;
    if (auto* editor = model_.alwaysOnEditor()) {
        if (!alwaysOn_ || alwaysOnFor_ != editor) {
            delete alwaysOn_;
            alwaysOn_ = new AlwaysOnDetail(model_, *editor, moonImage_->image(), detail_);
            alwaysOnFor_ = editor;
            detail_->layout()->addWidget(alwaysOn_);
        }
        form_->hide();
        alwaysOn_->show();
        alwaysOn_->refresh();
    } else {
        if (alwaysOn_) {
            alwaysOn_->hide();
            alwaysOn_->deleteLater();
            alwaysOn_ = nullptr;
            alwaysOnFor_ = nullptr;
        }
        form_->show();
        form_->refresh();
    }
    if (newDetail) scroll_->verticalScrollBar()->setValue(0);
    showDeletionPrompt();
}

void RulesView::showDeletionPrompt() {
    const auto prompt = model_.deletionPrompt();
    if (!prompt) {
        if (confirmation_) {
            QMessageBox* box = confirmation_;
            confirmation_ = nullptr;
            box->close();
            box->deleteLater();
        }
        return;
    }
    if (confirmation_) return;
    const auto& texts = model_.texts();
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(qs(prompt->title));
    box->setInformativeText(qs(prompt->message));
    QPushButton* remove = box->addButton(qs(texts.deleteFocusButton), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(qs(texts.cancel), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    confirmation_ = box;
    QObject::connect(box, &QMessageBox::finished, this, [this, box, remove] {
        if (confirmation_ != box) return;  // closed because the model dropped the prompt
        confirmation_ = nullptr;
        box->deleteLater();
        if (box->clickedButton() == remove)
            model_.confirmDeletion();
        else
            model_.cancelDeletion();
    });
    box->open();
}

void RulesView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(this, Theme::sheetFill));
}

}  // namespace lumivex::ui::rules
