#include "lumivex/ui/card/InterventionCardPanel.h"

#include <QApplication>
#include <QConicalGradient>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "lumivex/model/Intent.h"
#include "lumivex/present/card/CardPanelLayout.h"
#include "lumivex/present/card/CardWording.h"
#include "lumivex/theme/Theme.h"
#include "lumivex/ui/card/InterventionEscapeMonitor.h"
#include "lumivex/ui/door/KeyableInterventionPanel.h"
#include "lumivex/ui/door/SurfaceWidgets.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/Observe.h"

namespace lumivex::ui {

namespace {

constexpr int kCardWidth = 470;
constexpr int kInset = 28;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QColor dark(const Theme::ThemeColor& color) {
    return resolve(color, Theme::Appearance::dark);
}

QFont sans(int size, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QLabel* text(const QString& s, const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(s, parent);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The ring above the choice: a faint full circle under the gradient arc, 68 points across.
// While breathing it swells to 1.05 and back every 2.6 s.
class ApertureRing final : public QWidget {
  public:
    ApertureRing(bool breathing, QWidget* parent) : QWidget(parent) {
        setFixedSize(72, 72);  // 68 and room to swell
        setAttribute(Qt::WA_TransparentForMouseEvents);
        AccessibleFacts::of(this).hidden();
        if (!breathing) return;
        breath_.setStartValue(1.0);
        breath_.setKeyValueAt(0.5, 1.05);
        breath_.setEndValue(1.0);
        breath_.setDuration(5200);
        breath_.setEasingCurve(QEasingCurve::InOutSine);
        breath_.setLoopCount(-1);
        connect(&breath_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            scale_ = v.toDouble();
            update();
        });
        breath_.start();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(rect().center());
        p.scale(scale_, scale_);
        const QRectF circle(-31.5, -31.5, 63, 63);
        p.setPen(QPen(dark(Theme::cardStroke), 5));
        p.drawEllipse(circle);
        QConicalGradient gradient(circle.center(), 90);
        const auto& stops = Theme::ringGradient;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            gradient.setColorAt(double(i) / double(stops.size() - 1), dark(stops[i]));
        }
        QPen arc(QBrush(gradient), 5);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        p.drawEllipse(circle);
    }

  private:
    double scale_ = 1;
    QVariantAnimation breath_;
};

// The target pill: the category's icon and name on a faint capsule.
class TargetPill final : public QWidget {
  public:
    TargetPill(const std::string& label, const QString& name, QWidget* parent)
        : QWidget(parent), label_(label), name_(name) {
        const QFontMetrics metrics(sans(12, QFont::DemiBold));
        setFixedSize(10 + 13 + 7 + metrics.horizontalAdvance(name_) + 10, metrics.height() + 10);
        setAccessibleName(name_);
        AccessibleFacts::of(this).role(QAccessible::StaticText).leaf();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(capsule, dark(Theme::cardFillTop));
        p.setPen(QPen(dark(Theme::cardStroke), 1));
        p.drawPath(capsule);
        const QRectF icon(10, (height() - 13) / 2.0, 13, 13);
        SymbolView::paint(p, std::string(Theme::categoryIcon(label_)), icon,
                          dark(Theme::categoryColor(label_)));
        p.setFont(sans(12, QFont::DemiBold));
        p.setPen(dark(Theme::textSec));
        p.drawText(QRectF(30, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, name_);
    }

  private:
    std::string label_;
    QString name_;
};

LookButton* tinted(const QString& title, QWidget* parent) {
    auto* b = new LookButton(title, PrimeButtonStyle{ButtonSize::standard, 280.0, 32.0}, parent);
    return b;
}

}  // namespace

// ---- The card ----

InterventionSurfaceView::InterventionSurfaceView(InterventionPresenter& presenter,
                                                 const Localizer& localizer, MainLoop& loop,
                                                 QWidget* parent)
    : QWidget(parent), presenter_(presenter), localizer_(localizer), loop_(loop) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kCardWidth + 2 * 26);  // room for the shadow
    stack_ = new QVBoxLayout(this);
    // The card sits in the middle of the panel, its content 28 points inside its edges.
    stack_->setContentsMargins(26 + kInset, kInset, 26 + kInset, kInset);
    stack_->setSpacing(0);
    stack_->addStretch(1);
    stack_->addStretch(1);
    observeChanges(this, loop_, presenter_.changed(), [this] { follow(); });
    // Hosted in a window that does not take Escape itself, the card does: a terminal card
    // finishes, a choice or reason card is released. The phase is the one shown at the press.
    new InterventionEscapeMonitor(this, [this] {
        if (!shown_) return;
        const auto phase = shown_->phase();
        if (phase == InterventionSurfaceState::Phase::recovery ||
            phase == InterventionSurfaceState::Phase::completion) {
            presenter_.finish();
        } else {
            presenter_.release();
        }
    });
    gateTimer_.setInterval(250);
    connect(&gateTimer_, &QTimer::timeout, this, [this] { refreshGate(); });
    follow();
}

void InterventionSurfaceView::follow() {
    const auto& state = presenter_.state();
    if (state != shown_) {
        shown_ = state;
        build();
    }
    if (escapeHint_) escapeHint_->setVisible(presenter_.escapeRefused());
    refreshGate();
}

void InterventionSurfaceView::build() {
    if (face_) {
        face_->hide();
        face_->deleteLater();
    }
    face_ = nullptr;
    continue_ = nullptr;
    field_ = nullptr;
    escapeHint_ = nullptr;
    gateTimer_.stop();
    if (!shown_) return;
    face_ = new QWidget(this);
    face_->setObjectName("card.face");
    AccessibleFacts::of(face_).role(QAccessible::Grouping);
    auto* faceLayout = new QVBoxLayout(face_);
    faceLayout->setContentsMargins(0, 0, 0, 0);
    faceLayout->setSpacing(18);
    wording_ = presenter_.wording();
    if (wording_.rehearsalMark) {
        QFont font = sans(11, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        faceLayout->addWidget(
            text(q(*wording_.rehearsalMark).toUpper(), font, dark(Theme::moveCore), face_));
    }
    stack_->insertWidget(1, face_);
    if (const auto* choice = shown_->as<InterventionSurfaceState::Choice>()) {
        buildChoice(*choice);
        gateTimer_.start();
    } else if (const auto* entry = shown_->as<InterventionSurfaceState::IntentEntry>()) {
        buildIntentEntry(*entry);
    } else if (const auto* recovery = shown_->as<InterventionSurfaceState::Recovery>()) {
        buildTerminal(recovery->title, recovery->message, true);
    } else if (const auto* completion = shown_->as<InterventionSurfaceState::Completion>()) {
        buildTerminal(completion->title, completion->message, false);
    }
    face_->show();
    if (onResize) onResize(neededHeight());
}

int InterventionSurfaceView::neededHeight() const {
    if (!face_) return 0;
    // Wrapping texts need the card's inner width to know their height.
    const int inner = kCardWidth - 2 * kInset;
    auto* layout = face_->layout();
    const int content = layout->hasHeightForWidth() ? layout->totalHeightForWidth(inner)
                                                    : face_->sizeHint().height();
    return content + 2 * kInset + 40;  // and room below for the shadow
}

void InterventionSurfaceView::buildChoice(const InterventionSurfaceState::Choice& choice) {
    auto* layout = static_cast<QVBoxLayout*>(face_->layout());
    layout->addSpacing(2);
    layout->addWidget(new ApertureRing(!reduceMotionOf(this), face_), 0, Qt::AlignHCenter);
    layout->addWidget(new TargetPill(choice.target, q(wording_.targetName), face_), 0,
                      Qt::AlignHCenter);
    auto* headline = new QWidget(face_);
    auto* lines = new QVBoxLayout(headline);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    const ChoiceWording& wording = *wording_.choice;
    if (wording.returnLine) {
        lines->addWidget(text(q(*wording.returnLine), sans(15), dark(Theme::sandCore), headline));
    }
    if (wording.taskLine) {
        lines->addWidget(text(q(*wording.taskLine), sans(15), dark(Theme::textSec), headline));
    }
    lines->addWidget(
        text(q(wording.question), sans(25, QFont::DemiBold), dark(Theme::textPri), headline));
    layout->addWidget(headline);
    face_->setAccessibleName(q(wording.spoken));

    auto* block = new QWidget(face_);
    auto* buttons = new QVBoxLayout(block);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    auto* leave = tinted(q(wording_.leave), block);
    leave->setObjectName("card.leave");
    connect(leave, &QAbstractButton::clicked, this, [this] { presenter_.leave(); });
    buttons->addWidget(leave, 0, Qt::AlignHCenter);
    continue_ = new LookButton(QString(), SecondaryButtonStyle{ButtonSize::standard}, block);
    continue_->setObjectName("card.continue");
    continue_->setFixedSize(280, 32);
    connect(continue_, &QAbstractButton::clicked, this, [this] { presenter_.requestIntent(); });
    buttons->addWidget(continue_, 0, Qt::AlignHCenter);
    layout->addWidget(block);

    auto* wrong = new LinkButton(q(wording_.wrongCall), face_);
    wrong->setObjectName("card.wrongCall");
    connect(wrong, &QAbstractButton::clicked, this, [this] { presenter_.wrongCall(); });
    layout->addWidget(wrong, 0, Qt::AlignHCenter);
    escapeHint_ =
        text(q(wording_.escapeHint), toQFont(Theme::Sans::footnote), dark(Theme::sandCore), face_);
    escapeHint_->setObjectName("card.escapeHint");
    // Hidden, it keeps its place, so the card does not jump when it shows.
    QSizePolicy keep = escapeHint_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    escapeHint_->setSizePolicy(keep);
    layout->addWidget(escapeHint_);
    leave->setFocus(Qt::OtherFocusReason);
}

void InterventionSurfaceView::refreshGate() {
    if (!continue_) return;
    const auto gate = presenter_.continueGate(loop_.now(), reduceMotionOf(this));
    continue_->setText(q(gate.label));
    continue_->setEnabled(!gate.gated);
    continue_->setAccessibleDescription(q(gate.accessibilityHint));
}

void InterventionSurfaceView::buildIntentEntry(const InterventionSurfaceState::IntentEntry& entry) {
    auto* layout = static_cast<QVBoxLayout*>(face_->layout());
    layout->setSpacing(15);
    layout->addWidget(
        text(q(wording_.entryTitle), sans(24, QFont::DemiBold), dark(Theme::textPri), face_));
    face_->setAccessibleName(q(wording_.entrySpoken));
    field_ = new QLineEdit(face_);
    field_->setObjectName("card.reason");
    field_->setPlaceholderText(q(wording_.reasonExample));
    field_->setAccessibleName(q(wording_.reasonName));
    field_->setText(q(presenter_.intentionalUseText()));
    field_->setStyleSheet(
        "QLineEdit { background: rgba(243,240,232,0.08); color: #F3F0E8; border: 1px solid "
        "rgba(243,240,232,0.40); border-radius: 6px; padding: 4px 8px; font-size: 14px; }");
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& s) { presenter_.setIntentionalUseText(s.toStdString()); });
    connect(field_, &QLineEdit::returnPressed, this,
            [this] { presenter_.continueIntentionally(); });
    layout->addWidget(field_);
    if (entry.validation) {
        QFont font = toQFont(Theme::Sans::callout);
        font.setWeight(QFont::Medium);
        auto* refusal = text(q(*entry.validation), font, dark(Theme::sandCore), face_);
        refusal->setObjectName("card.validation");
        refusal->setAccessibleName(q(wording_.refusalSpoken.value_or(std::string())));
        layout->addWidget(refusal);
    }
    layout->addWidget(new ContinueRow(
        {q(wording_.continueLabel), q(wording_.back),
         PrimeButtonStyle{ButtonSize::standard, std::nullopt, 32.0}, 12, "card"},
        [this] { presenter_.continueIntentionally(); }, [this] { presenter_.backToChoice(); },
        face_));
    escapeHint_ =
        text(q(wording_.escapeHint), toQFont(Theme::Sans::footnote), dark(Theme::sandCore), face_);
    QSizePolicy keep = escapeHint_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    escapeHint_->setSizePolicy(keep);
    layout->addWidget(escapeHint_);
    field_->setFocus(Qt::OtherFocusReason);
}

void InterventionSurfaceView::buildTerminal(const std::string& title, const std::string& message,
                                            bool recovery) {
    auto* layout = static_cast<QVBoxLayout*>(face_->layout());
    layout->setSpacing(14);
    layout->addWidget(text(q(title), sans(25, QFont::DemiBold), dark(Theme::textPri), face_));
    layout->addWidget(text(q(message), toQFont(Theme::Sans::callout), dark(Theme::textSec), face_));
    auto* done = tinted(q(wording_.done), face_);
    done->setObjectName("card.done");
    done->setFixedWidth(120);
    connect(done, &QAbstractButton::clicked, this, [this] { presenter_.finish(); });
    layout->addWidget(done, 0, Qt::AlignHCenter);
    face_->setAccessibleName(q(wording_.terminalSpoken));
    if (!recovery || reduceMotionOf(this)) return;
    // "Released." fades out 1.35 s after it appears, over 0.45 s; the presenter removes it.
    auto* fade = new QGraphicsOpacityEffect(face_);
    fade->setOpacity(1);
    face_->setGraphicsEffect(fade);
    auto* out = new QPropertyAnimation(fade, "opacity", fade);
    out->setStartValue(1.0);
    out->setEndValue(0.0);
    out->setDuration(450);
    out->setEasingCurve(QEasingCurve::OutCubic);
    QTimer::singleShot(1350, out, [out] { out->start(); });
}

bool InterventionSurfaceView::defaultAction() {
    if (!shown_) return false;
    switch (shown_->phase()) {
        case InterventionSurfaceState::Phase::choice:
            presenter_.leave();
            return true;
        case InterventionSurfaceState::Phase::intentEntry:
            presenter_.continueIntentionally();
            return true;
        case InterventionSurfaceState::Phase::recovery:
        case InterventionSurfaceState::Phase::completion:
            presenter_.finish();
            return true;
    }
    return false;
}

void InterventionSurfaceView::paintEvent(QPaintEvent*) {
    if (!shown_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!face_) return;
    const QRectF card = QRectF(face_->geometry()).adjusted(-kInset, -kInset, kInset, kInset);
    if (card.height() <= 0) return;
    // The shadow: black at 42 % spread 36 points, 18 down.
    for (int i = 12; i >= 1; --i) {
        QPainterPath shade;
        const QRectF r = card.translated(0, 18).adjusted(-i * 1.5, -i * 1.5, i * 1.5, i * 1.5);
        shade.addRoundedRect(r, 20 + i, 20 + i);
        p.fillPath(shade, QColor(0, 0, 0, int(0.42 * 255 / 14)));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, 20, 20);
    QColor fill = dark(Theme::ink800);
    fill.setAlphaF(0.985f);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(255, 255, 255, int(0.16 * 255)), 1));
    p.drawPath(shape);
}

// ---- The panel ----

InterventionCardPanel::InterventionCardPanel(InterventionPresenter& presenter,
                                             const Displays& displays, MainLoop& loop,
                                             const Localizer& localizer,
                                             DiagnosticsLog& diagnostics)
    : presenter_(presenter),
      displays_(displays),
      loop_(loop),
      localizer_(localizer),
      diagnostics_(diagnostics) {}

InterventionCardPanel::~InterventionCardPanel() {
    if (panel_) delete panel_.data();
}

QWidget* InterventionCardPanel::window() const {
    return panel_;
}

void InterventionCardPanel::present(const std::optional<InterventionSurfaceState>& state) {
    if (!state) {
        hideAll();
        return;
    }
    if (!showing_) {
        showing_ = true;
        showCompact(*state);
        return;
    }
    if (!panel_) return;
    fit(state->panelHeight());
    panel_->show();
    panel_->raise();
}

void InterventionCardPanel::fit(double height) {
    if (!panel_) return;
    // A card whose content needs more than its height (this desktop's fonts run larger) grows
    // the panel downwards; the top edge stays.
    const double target = std::max(height, double(view_ ? view_->neededHeight() : 0));
    const QRect g = panel_->geometry();
    if (const auto frame =
            CardPanelLayout::resized(Rect(g.x(), g.y(), g.width(), g.height()), target)) {
        panel_->setGeometry(int(frame->minX()), int(frame->minY()), int(frame->width()),
                            int(frame->height()));
    }
    if (view_) view_->setGeometry(panel_->rect());
}

void InterventionCardPanel::showCompact(const InterventionSurfaceState& state) {
    const Rect frame = CardPanelLayout::initialFrame(displays_.mainScreen(), displays_.screens(),
                                                     state.panelHeight());
    auto* panel = new KeyableInterventionPanel;
    panel->setWindowTitle(QStringLiteral("Lumivex"));
    setAppearance(panel, Theme::Appearance::dark);
    panel->setGeometry(int(frame.minX()), int(frame.minY()), int(frame.width()),
                       int(frame.height()));
    auto* view = new InterventionSurfaceView(presenter_, localizer_, loop_, panel);
    panel->setEscapeHandler([this] { presenter_.escape(); });
    panel->setKeyMonitor([view](const QKeyEvent& event) {
        const bool isReturn = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
        if (event.type() != QEvent::KeyPress || !isReturn) return false;
        return view->defaultAction();
    });
    panel_ = panel;
    view_ = view;
    view->onResize = [this](int) {
        if (presenter_.state()) fit(presenter_.state()->panelHeight());
    };
    fit(state.panelHeight());
    panel->makeKey();
}

void InterventionCardPanel::hideAll() {
    if (panel_) {
        diagnostics_.append("dadi teardown: compact panel");
        panel_->setEscapeHandler({});
        panel_->hide();
        panel_->deleteLater();
    }
    panel_ = nullptr;
    view_ = nullptr;
    showing_ = false;
}

}  // namespace lumivex::ui
