#include "lumivex/ui/home/HomeBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "lumivex/present/home/HomeModel.h"
#include "lumivex/ui/home/HomeGlyphs.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/BalancedLabel.h"
#include "lumivex/ui/look/HoverLift.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {

using home::Banner;
using home::BannerActionKind;
using home::BannerKind;
using home::BannerTone;

QFont callout(bool medium) {
    return toQFont(
        Theme::Sans::sans(14, medium ? Theme::FontWeight::medium : Theme::FontWeight::regular));
}

class Glyph final : public QWidget {
  public:
    Glyph(Symbol symbol, QColor ink, QWidget* parent)
        : QWidget(parent), symbol_(symbol), ink_(ink) {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The banner's text says it; its symbol is not read.
        AccessibleFacts::of(this).hidden();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawHomeGlyph(p, symbol_, rect(), ink_);
    }

  private:
    Symbol symbol_;
    QColor ink_;
};

// How much of the panels' sheet lies under a tinted card, by night and by day.
constexpr double kNightBacking = 0.86;
constexpr double kDayBacking = 0.85;

// One banner: its card and its contents.
class BannerCard final : public QWidget {
  public:
    BannerCard(QColor fill, QColor backing, bool card, QWidget* parent)
        : QWidget(parent), fill_(fill), backing_(backing), card_(card) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!card_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF box(rect());
        p.setBrush(backing_);
        p.drawRoundedRect(box, 8, 8);
        p.setBrush(fill_);
        p.drawRoundedRect(box, 8, 8);
    }

  private:
    QColor fill_;
    QColor backing_;
    bool card_;
};

QPushButton* actionButton(const QString& title, bool bordered, const QColor& ink, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(callout(false));
    const QString inkName = ink.name(QColor::HexArgb);
    if (bordered) {
        button->setStyleSheet(
            QString("QPushButton { color: %1; background: transparent; border: 1px "
                    "solid %2; border-radius: 6px; padding: 3px 10px; }"
                    "QPushButton:focus { border: 2px solid %1; }")
                .arg(inkName,
                     QColor(ink.red(), ink.green(), ink.blue(), 110).name(QColor::HexArgb)));
    } else {
        button->setFlat(true);
        button->setStyleSheet(
            QString("QPushButton { color: %1; background: transparent; border: none; padding: "
                    "2px 4px; }")
                .arg(inkName));
    }
    return button;
}

}  // namespace

HomeBanners::HomeBanners(home::HomeModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 14, 0, 0);
    layout_->setSpacing(22);
}

void HomeBanners::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitCards();
}

void HomeBanners::fitCards() {
    // Each card takes the width it will have (up to 560) and the height its wrapped text needs
    // at that width, so no line of a long banner is cut at its top or bottom.
    const int w = std::min(kCardWidth, std::max(1, width()));
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* card = layout_->itemAt(i)->widget();
        if (!card) continue;
        card->setFixedWidth(w);
        if (card->layout()) card->layout()->activate();
        card->setFixedHeight(card->hasHeightForWidth() ? card->heightForWidth(w)
                                                       : card->sizeHint().height());
    }
}

void HomeBanners::show(const std::vector<Banner>& rows) {
    if (built_ && rows == rows_) return;
    built_ = true;
    rows_ = rows;
    while (auto* item = layout_->takeAt(0)) {
        // Out of sight at once: a card waiting for its deferred delete would still be drawn
        // where it stood, under the new row in its place.
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto appearance = appearanceOf(this);
    const QColor textSec = resolve(Theme::textSec, appearance);
    const QColor sand = resolve(Theme::sandCore, appearance);
    const QColor move = resolve(Theme::moveCore, appearance);
    for (const auto& row : rows_) {
        QColor ink = row.tone == BannerTone::calm ? move : sand;
        QColor fill = ink;
        fill.setAlphaF(0.1);
        bool card = true;
        if (row.kind == BannerKind::accessibility) {
            ink = textSec;
            fill = resolve(Theme::cardFillBottom, appearance);
        } else if (row.kind == BannerKind::intentionalUse || row.kind == BannerKind::holds) {
            ink = textSec;
            card = false;
        }
        // Under the tint, the panels' sheet holds back what drifts behind the card (the noon
        // sky's mid-blue, a lit cloud at night), so the card's words read on it. Every card has
        // it, the accessibility card's plain fill too.
        QColor backing = resolve(Theme::sheetFill, appearance);
        backing.setAlphaF(appearance == Theme::Appearance::dark ? kNightBacking : kDayBacking);
        auto* cardWidget = new BannerCard(fill, backing, card, this);
        cardWidget->setObjectName(QString("ax.banner.%1").arg(int(row.kind)));
        // Its lines even, so a sentence that just overflows one line does not leave its last
        // word alone on the next.
        auto* label = new BalancedLabel(QString::fromStdString(row.text), cardWidget);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const bool medium = row.kind == BannerKind::notice || row.kind == BannerKind::lostAccess;
        label->setFont(callout(medium));
        label->setStyleSheet(QString("color: %1;").arg(ink.name(QColor::HexArgb)));
        auto* glyph = new Glyph(row.symbol, ink, cardWidget);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(glyph, 0, Qt::AlignTop);
        head->addWidget(label, 1);

        QBoxLayout* outer = nullptr;
        if (row.kind == BannerKind::lostAccess) {
            auto* v = new QVBoxLayout(cardWidget);
            v->setSpacing(10);
            v->addLayout(head);
            auto* buttons = new QHBoxLayout;
            buttons->setSpacing(10);
            for (const auto& action : row.actions) {
                auto* b = actionButton(QString::fromStdString(action.title), true, ink, cardWidget);
                connect(b, &QPushButton::clicked, this, [this, action] { model_.perform(action); });
                buttons->addWidget(b);
            }
            buttons->addStretch(1);
            v->addLayout(buttons);
            outer = v;
        } else {
            auto* h = new QHBoxLayout(cardWidget);
            h->setSpacing(row.kind == BannerKind::notice ? 10 : 12);
            h->addLayout(head, 1);
            for (const auto& action : row.actions) {
                // "End Continue" ends something that runs: a button, as "Allow" is, not words
                // that read as the row's own text.
                const bool bordered = action.kind == BannerActionKind::allowAccessibility ||
                                      action.kind == BannerActionKind::endContinue;
                const QColor buttonInk =
                    action.kind == BannerActionKind::reviewAccess ? move : textSec;
                auto* b = actionButton(QString::fromStdString(action.title), bordered,
                                       bordered ? ink : buttonInk, cardWidget);
                if (action.kind == BannerActionKind::dismissNotice ||
                    action.kind == BannerActionKind::dismissSettingsWarning)
                    HoverLift::apply(b, 1.0);
                connect(b, &QPushButton::clicked, this, [this, action] { model_.perform(action); });
                h->addWidget(b, 0, Qt::AlignVCenter);
            }
            outer = h;
        }
        outer->setContentsMargins(card ? 12 : 0, card ? 12 : 0, card ? 12 : 0, card ? 12 : 0);
        layout_->addWidget(cardWidget, 0, Qt::AlignHCenter);
    }
    layout_->addStretch(1);
    fitCards();
    adjustSize();
}

}  // namespace lumivex::ui
