#include "lumivex/ui/door/DoorCard.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "lumivex/present/door/DadiSkyPlacement.h"
#include "lumivex/present/door/DoorCopy.h"
#include "lumivex/present/door/DoorEntrances.h"
#include "lumivex/present/door/DoorWording.h"
#include "lumivex/theme/Theme.h"
#include "lumivex/ui/door/HoldToContinueButton.h"
#include "lumivex/ui/door/SurfaceWidgets.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/Observe.h"

namespace lumivex::ui {

namespace {

constexpr double kWidth = DadiSkyPlacement::kCardWidth;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QColor dark(const Theme::ThemeColor& color) {
    return resolve(color, Theme::Appearance::dark);
}

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    l->setWordWrap(true);
    SkyHalo::give(l);
    return l;
}

// The serif headline: two lines at most, shrinking to half its size before it is cut.
QLabel* headline(const QString& text, QWidget* parent) {
    QFont font = toQFont(Theme::Serif::noticeHeadline);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1.46);
    const double full = designSize(font);
    QString shown = text;
    for (double size = full; size >= full / 2; size -= 2) {
        setDesignSize(font, size);
        const QFontMetrics metrics(font);
        const QRect box =
            metrics.boundingRect(QRect(0, 0, int(kWidth), 100000), Qt::TextWordWrap, text);
        if (box.height() <= metrics.lineSpacing() * 2 + 1 && box.width() <= kWidth) break;
    }
    const QFontMetrics metrics(font);
    if (metrics.boundingRect(QRect(0, 0, int(kWidth), 100000), Qt::TextWordWrap, text).height() >
        metrics.lineSpacing() * 2 + 1) {
        // Still too long at half size: cut at the end of the second line.
        shown = metrics.elidedText(text, Qt::ElideRight, int(kWidth * 2 - 40));
    }
    auto* l = label(shown, font, dark(Theme::textPri), parent);
    l->setFixedWidth(int(kWidth));
    return l;
}

// The category icon, 26 points light in the category's colour, framed 34 high.
QWidget* categoryIcon(const std::string& label, QWidget* parent) {
    const std::string symbol(Theme::categoryIcon(label));
    return new SymbolView(symbol, dark(Theme::categoryColor(label)), QSize(34, 34), 1.1, parent);
}

// The narrowest width up to `widest` at which `text` takes no more lines than at `widest`: a line
// that wraps does so in lines of about one length, without a word or two left alone below.
int balancedWidth(const QFont& font, const QString& text, int widest) {
    const QFontMetrics metrics(font);
    const auto height = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
    };
    const int lines = height(widest);
    if (lines <= metrics.lineSpacing() + 1) return widest;
    int low = widest / 2;
    int high = widest;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (height(mid) <= lines) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return high;
}

// What Leave does, on the card: wrapped in balanced lines within the card's width.
void setDisclosure(QLabel* label, const QString& text) {
    label->setText(text);
    label->setFixedWidth(balancedWidth(label->font(), text, int(kWidth)));
}

QWidget* column(QWidget* parent, QVBoxLayout** layout) {
    auto* w = new QWidget(parent);
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    return w;
}

}  // namespace

DoorControl doorControlOf(const QWidget* widget) {
    if (!widget) return DoorControl::none;
    const QString name = widget->objectName();
    if (name == QLatin1String("door.leave")) return DoorControl::leave;
    if (name == QLatin1String("door.continue")) return DoorControl::continueButton;
    if (name == QLatin1String("door.hold")) return DoorControl::hold;
    if (name == QLatin1String("door.wrongCall")) return DoorControl::wrongCall;
    return DoorControl::none;
}

// ---- Card body ----

DoorCardBody::DoorCardBody(DoorPresenter& presenter, const Localizer& localizer, MainLoop& loop,
                           QWidget* parent)
    : QWidget(parent), presenter_(presenter), localizer_(localizer), loop_(loop) {
    setObjectName("door.card");
    setFixedWidth(int(kWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    observeChanges(this, loop_, presenter_.changed(), [this] {
        follow();
        if (hold_) hold_->setKeyHeld(presenter_.spaceHeld());
    });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { followFocus(now); });
    follow();
}

void DoorCardBody::followFocus(QWidget* now) {
    if (!hint_ || !now || now->window() != window()) return;
    const DoorControl focus = doorControlOf(now);
    if (focus == hintFocus_) return;
    hintFocus_ = focus;
    fillHint(presenter_.wording(focus));
}

void DoorCardBody::clear() {
    entrances_.clear();
    field_ = nullptr;
    hold_ = nullptr;
    disclosure_ = nullptr;
    hint_ = nullptr;
    if (face_) {
        face_->hide();
        face_->deleteLater();
        face_ = nullptr;
    }
}

QWidget* DoorCardBody::enter(QWidget* element, DoorEntrance::Element which) {
    const DoorEntrance& timing = DoorEntrance::of(which);
    return enter(element,
                 timing.arrival == DoorEntrance::Arrival::resolve ? DadiArrival::resolve
                                                                  : DadiArrival::condense,
                 timing.at);
}

QWidget* DoorCardBody::enter(QWidget* element, DadiArrival arrival, double at) {
    auto* entrance = DadiEntrance::apply(element, arrival, at);
    entrance->setFade(fade_);
    if (at <= 0) entrance->finish();
    entrances_.push_back(entrance);
    return element;
}

void DoorCardBody::finishEntrances() {
    for (auto* entrance : entrances_) entrance->finish();
}

void DoorCardBody::setFade(double fade) {
    fade_ = fade;
    for (auto* entrance : entrances_) entrance->setFade(fade);
}

void DoorCardBody::follow() {
    const auto& state = presenter_.card();
    // What Leave does follows the guarded window too, which can change under the same card.
    const std::string disclosure = presenter_.leaveDisclosure();
    const bool ready = presenter_.leaveDisclosureReady();
    const bool sameCard = state == shown_ && presenter_.practicing() == shownPractice_;
    if (sameCard && disclosure == shownDisclosure_ && ready == shownReady_) return;
    // A card fading out after its answer keeps the line it was answered on.
    if (sameCard && fade_ < 1) return;
    if (sameCard && disclosure_) {
        // Only what Leave does changed: the line is rewritten where it stands, the rest of the
        // card (its arrival, the keyboard focus) stays as it is.
        shownDisclosure_ = disclosure;
        shownReady_ = ready;
        setDisclosure(disclosure_, q(disclosure));
        disclosure_->setVisible(ready);
        adjustSize();
        return;
    }
    shown_ = state;
    shownPractice_ = presenter_.practicing();
    shownDisclosure_ = disclosure;
    shownReady_ = ready;
    clear();
    if (!state) return;
    const DoorWording wording = presenter_.wording();
    if (const auto* card = std::get_if<DoorPresenter::Card>(&*state)) {
        buildCard(*card, wording);
    } else {
        buildStrip(std::get<DoorPresenter::TypedReason>(*state), wording);
    }
    layout()->addWidget(face_);
    face_->show();
    if (field_) field_->setFocus(Qt::OtherFocusReason);
    adjustSize();
}

void DoorCardBody::buildCard(const DoorPresenter::Card& card, const DoorWording& wording) {
    using E = DoorEntrance::Element;
    QVBoxLayout* stack = nullptr;
    face_ = column(this, &stack);
    const QColor secondary = dark(Theme::textSec);

    stack->addWidget(enter(categoryIcon(card.target.presentationLabel, face_), E::icon));
    stack->addSpacing(4);
    stack->addWidget(enter(headline(q(card.headline), face_), E::headline));
    stack->addSpacing(4);
    stack->addWidget(enter(
        label(q(card.reasonLine), toQFont(Theme::Sans::reason), secondary, face_), E::reason));
    stack->addSpacing(42);

    auto* row = new QWidget(face_);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(14);
    auto* leave = new SymbolButton(wording.leaveSymbol, q(wording.leave),
                                   PrimeButtonStyle{ButtonSize::notice}, row);
    leave->setObjectName("door.leave");
    connect(leave, &QAbstractButton::clicked, this,
            [this] { presenter_.leave(DoorPresenter::InputSource::button); });
    buttons->addWidget(leave, 0, Qt::AlignTop);
    const QString continueLabel = q(wording.continueLabel);
    if (card.friction == ContinueFriction::hold) {
        auto* hold = new HoldToContinueButton(
            continueLabel, [this] { presenter_.requestContinue(DoorPresenter::InputSource::hold); },
            loop_, localizer_, row);
        hold->setObjectName("door.hold");
        hold_ = hold;
        buttons->addWidget(hold, 0, Qt::AlignTop);
    } else {
        auto* go = new SymbolButton(Symbol::clock, continueLabel,
                                    SecondaryButtonStyle{ButtonSize::notice}, row);
        go->setObjectName("door.continue");
        connect(go, &QAbstractButton::clicked, this,
                [this] { presenter_.requestContinue(DoorPresenter::InputSource::button); });
        buttons->addWidget(go);
    }
    buttons->addStretch(1);
    stack->addWidget(enter(row, E::answers));
    stack->addSpacing(24);

    disclosure_ = label(QString(), toQFont(Theme::Sans::callout), secondary, face_);
    disclosure_->setObjectName("door.leaveDisclosure");
    setDisclosure(disclosure_, q(shownDisclosure_));
    // Until the first look at the browser answers, the line keeps its place unshown.
    QSizePolicy keepsPlace = disclosure_->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    disclosure_->setSizePolicy(keepsPlace);
    if (!shownReady_) disclosure_->hide();
    stack->addWidget(enter(disclosure_, E::disclosure));

    if (wording.wrongCall) {
        stack->addSpacing(18);
        const QString title = q(*wording.wrongCall);
        auto* holder = new QWidget(face_);
        auto* holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        auto* link = new LinkButton(title, holder);
        link->setObjectName("door.wrongCall");
        connect(link, &QAbstractButton::clicked, this, [this] { presenter_.wrongCall(); });
        holderLayout->addWidget(link);
        holderLayout->addStretch(1);
        stack->addWidget(enter(holder, E::wrongCall));
    }

    stack->addSpacing(16);
    hint_ = new QWidget(face_);
    auto* hintRow = new QHBoxLayout(hint_);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(5);
    // The row says what Return does with the keyboard where it is as the card is made (a card
    // rebuilt under a focused control keeps that control's words).
    hintFocus_ = doorControlOf(window()->focusWidget());
    fillHint(presenter_.wording(hintFocus_));
    AccessibleFacts::of(hint_).role(QAccessible::StaticText).leaf();
    stack->addWidget(enter(hint_, E::keyHint));
}

void DoorCardBody::fillHint(const DoorWording& wording) {
    auto* row = static_cast<QHBoxLayout*>(hint_->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QColor secondary = dark(Theme::textSec);
    const QFont footnote = toQFont(Theme::Sans::footnote);
    const auto words = [&](const std::string& text) {
        auto* l = label(q(text), footnote, secondary, hint_);
        l->setWordWrap(false);  // one line: the row is far narrower than the card
        row->addWidget(l);
        l->show();
    };
    const auto keycap = [&](const std::string& key) {
        auto* cap = new Keycap(q(key), hint_);
        row->addWidget(cap);
        cap->show();
    };
    if (wording.returnLeaves) {
        keycap(wording.returnKey);
        words(wording.orWord);
        keycap(wording.escapeKey);
        words(wording.keysDo);
    } else {
        if (!wording.returnDoes.empty()) {
            keycap(wording.returnKey);
            words(wording.returnDoes);
            row->addSpacing(16);
        }
        keycap(wording.escapeKey);
        words(wording.keysDo);
    }
    if (wording.holdKeys) {
        const DoorCopy::HoldKeyHint& keys = *wording.holdKeys;
        row->addSpacing(16);
        words(keys.before);
        keycap(keys.key);
        words(keys.after);
    }
    row->addStretch(1);
    hint_->setAccessibleName(q(wording.hintSpoken));
}

void DoorCardBody::buildStrip(const DoorPresenter::TypedReason& strip, const DoorWording& wording) {
    QVBoxLayout* stack = nullptr;
    face_ = column(this, &stack);
    stack->setSpacing(15);
    const QColor primary = dark(Theme::textPri);

    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(22);
    titleFont.setWeight(QFont::DemiBold);
    auto* title = label(q(wording.stripTitle), titleFont, primary, face_);
    title->setAlignment(Qt::AlignCenter);
    stack->addWidget(title);

    field_ = new QLineEdit(face_);
    field_->setObjectName("door.reason");
    field_->setPlaceholderText(q(wording.reasonExample));
    field_->setAccessibleName(q(wording.reasonName));
    field_->setMaximumWidth(320);
    field_->setMinimumWidth(320);
    field_->setMinimumHeight(30);
    field_->setText(q(presenter_.intentionalUseText()));
    field_->setStyleSheet(
        "QLineEdit { background: rgba(243,240,232,0.08); color: #F3F0E8; border: 1px solid "
        "rgba(243,240,232,0.40); border-radius: 6px; padding: 4px 8px; font-size: 15px; }");
    {
        // The example reads as an example: well short of the typed text's brightness (the
        // secondary ink was nearly as bright, 11:1 on the card), yet readable on the card at
        // 4.5:1 or more, by day too. Set after the sheet is applied, which would otherwise derive
        // it again.
        field_->ensurePolished();
        QPalette palette = field_->palette();
        QColor example = dark(Theme::textTer);
        example.setAlphaF(0.86f);
        palette.setColor(QPalette::PlaceholderText, example);
        field_->setPalette(palette);
    }
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { presenter_.setIntentionalUseText(text.toStdString()); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { presenter_.confirmTypedContinue(); });
    stack->addWidget(field_, 0, Qt::AlignHCenter);

    if (strip.validation) {
        auto* row = new QWidget(face_);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        const QColor sand = dark(Theme::sandCore);
        rowLayout->addStretch(1);
        rowLayout->addWidget(
            new SymbolView(Symbol::exclamationmarkCircle, sand, QSize(16, 16), 1.6, row));
        QFont font = toQFont(Theme::Sans::callout);
        font.setWeight(QFont::Medium);
        auto* text = label(q(*strip.validation), font, sand, row);
        text->setWordWrap(false);
        text->setObjectName("door.validation");
        rowLayout->addWidget(text);
        rowLayout->addStretch(1);
        row->setAccessibleName(q(wording.refusalSpoken.value_or(std::string())));
        AccessibleFacts::of(row).role(QAccessible::StaticText).leaf();
        stack->addWidget(row);
    }

    stack->addWidget(new ContinueRow(
        {q(wording.continueLabel), q(wording.back), PrimeButtonStyle{ButtonSize::notice}, 14,
         "door"},
        [this] { presenter_.confirmTypedContinue(); }, [this] { presenter_.backFromTypedReason(); },
        face_));

    // The strip arrives at once; its entrance carries the stage's closing fade.
    enter(face_, DadiArrival::resolve, 0);
    face_->setAccessibleName(q(wording.stripSpoken));
}

// ---- Overlay content ----

DoorOverlayContent::DoorOverlayContent(DoorPresenter& presenter, const Localizer& localizer,
                                       MainLoop& loop, QWidget* parent)
    : DadiStageContent(parent), presenter_(presenter) {
    card_ = new DoorCardBody(presenter, localizer, loop, this);
    card_->installEventFilter(this);
    place();
}

void DoorOverlayContent::place() {
    const Point origin = DadiSkyPlacement::cardOrigin(Size{double(width()), double(height())});
    card_->adjustSize();
    card_->move(int(std::lround(origin.x)), int(std::lround(origin.y)));
    card_->setVisible(presenter_.card().has_value());
}

void DoorOverlayContent::setFade(double fade) {
    card_->setFade(fade);
}

std::vector<QRectF> DoorOverlayContent::shelters() const {
    if (!card_->isVisible()) return {};
    return {QRectF(card_->geometry())};
}

void DoorOverlayContent::resizeEvent(QResizeEvent* event) {
    DadiStageContent::resizeEvent(event);
    place();
    if (sheltersChanged) sheltersChanged();
}

bool DoorOverlayContent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                             event->type() == QEvent::LayoutRequest)) {
        if (event->type() == QEvent::LayoutRequest) place();
        if (sheltersChanged) sheltersChanged();
    }
    return false;
}

// ---- Chip ----

DoorCountdownChipView::DoorCountdownChipView(const DoorPresenter& presenter,
                                             const Localizer& localizer, MainLoop& loop,
                                             QWidget* parent)
    : QWidget(parent), presenter_(presenter), localizer_(localizer) {
    setFixedSize(140, 34);
    setAttribute(Qt::WA_TranslucentBackground);
    observeChanges(this, loop, presenter_.changed(), [this] { update(); });
}

QString DoorCountdownChipView::text() const {
    const auto seconds = presenter_.chipSecondsLeft();
    if (!seconds) return {};
    return q(DoorWording::chip(*seconds, localizer_));
}

void DoorCountdownChipView::paintEvent(QPaintEvent*) {
    const QString shown = text();
    if (shown.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double w = std::min(140.0, metrics.horizontalAdvance(shown) + 24);
    const double h = std::min(34.0, metrics.height() + 16);
    const QRectF capsule((140 - w) / 2, (34 - h) / 2, w, h);
    QPainterPath path;
    path.addRoundedRect(capsule, h / 2, h / 2);
    QColor fill = dark(Theme::ink800);
    fill.setAlphaF(0.92f);
    p.fillPath(path, fill);
    QColor edge = dark(Theme::sandCore);
    edge.setAlphaF(0.5f);
    const QRectF inner = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath edgePath;
    edgePath.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    p.setPen(QPen(edge, 1));
    p.drawPath(edgePath);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(capsule, Qt::AlignCenter, shown);
}

}  // namespace lumivex::ui
