#include "lumivex/ui/sky/ProjectionTermPicker.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "lumivex/ui/look/FocusRing.h"
#include "lumivex/ui/look/KeyboardFocus.h"

namespace lumivex::ui {

namespace {
// Each word stands in a margin of its own, where its focus ring is drawn; the row's spacing
// leaves the words as far apart as without it.
constexpr int kMargin = 6;
constexpr int kSpacing = 32 - 2 * kMargin;
constexpr double kUnderlineDrop = 5.5;
constexpr double kUnderlineHeight = 1.5;

QFont termFont() {
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    return f;
}
}  // namespace

// One word of the row: no button chrome, the pointing hand, its whole rectangle the hit area.
class ProjectionTerm final : public QAbstractButton {
  public:
    ProjectionTerm(ProjectionTermPicker* picker, int index, const QString& title)
        : QAbstractButton(picker), picker_(picker), index_(index) {
        setObjectName("ax.reviewRange.term");
        setText(title);
        setAccessibleName(title);
        setCheckable(true);  // the chosen term reads as checked to assistive technology
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(termFont());
        connect(this, &QAbstractButton::clicked, this, [this] { picker_->choose(index_); });
    }
    QSize sizeHint() const override {
        const QFontMetricsF fm(font());
        return QSize(int(std::ceil(fm.horizontalAdvance(text()))) + 2 + 2 * kMargin,
                     int(std::ceil(fm.height() + kUnderlineDrop + 2)));
    }

  protected:
    void enterEvent(QEnterEvent* event) override {
        picker_->enter(index_);
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        picker_->leave(index_);
        QAbstractButton::leaveEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const bool selected = picker_->selection() == index_;
        const QColor ink = picker_->inkOf(index_);
        const QFontMetricsF fm(font());
        const QRectF textRect(1 + kMargin, 0, width() - 2 - 2 * kMargin, fm.height());
        if (selected) {
            // The glow: the word drawn softly around itself in the glow colour at 0.5.
            QColor glow = picker_->inks_.glow;
            glow.setAlphaF(0.12f);
            p.setPen(glow);
            for (const QPointF d :
                 {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1), QPointF(-1.5, -1.5),
                  QPointF(1.5, 1.5), QPointF(-1.5, 1.5), QPointF(1.5, -1.5)}) {
                p.drawText(textRect.translated(d), Qt::AlignLeft | Qt::AlignTop, text());
            }
        }
        p.setPen(ink);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text());
        if (selected) {
            const double y = fm.height() + kUnderlineDrop - kUnderlineHeight;
            const QRectF line(3 + kMargin, y, std::max(0.0, width() - 6.0 - 2 * kMargin),
                              kUnderlineHeight);
            QColor glow = picker_->inks_.glow;
            glow.setAlphaF(0.3f);
            QPainterPath halo;
            halo.addRoundedRect(line.adjusted(-1, -1.5, 1, 1.5), 2, 2);
            p.fillPath(halo, glow);
            QPainterPath capsule;
            capsule.addRoundedRect(line, kUnderlineHeight / 2, kUnderlineHeight / 2);
            p.fillPath(capsule, picker_->inks_.selected);
        }
        // The app's focus ring, while the keyboard is here: a capsule round the word.
        if (hasFocus() && focus_.fromKeyboard())
            paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), picker_->inks_.selected);
    }
    void focusInEvent(QFocusEvent* event) override {
        focus_.focusIn(event->reason());
        QAbstractButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        focus_.focusOut(event->reason());
        QAbstractButton::focusOutEvent(event);
    }

  private:
    KeyboardFocus focus_;
    ProjectionTermPicker* picker_;
    int index_;
};

ProjectionTermPicker::ProjectionTermPicker(const QString& label, std::vector<QString> titles,
                                           Inks inks, QWidget* parent)
    : QWidget(parent), inks_(std::move(inks)) {
    setAccessibleName(label);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    for (int i = 0; i < int(titles.size()); ++i) {
        auto* term = new ProjectionTerm(this, i, titles[std::size_t(i)]);
        buttons_.push_back(term);
        row->addWidget(term, 0, Qt::AlignBaseline);
    }
    row->addStretch(1);
    setSelection(0);
}

QAbstractButton* ProjectionTermPicker::termButton(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return buttons_[std::size_t(index)];
}

void ProjectionTermPicker::setSelection(int index) {
    if (index < 0 || index >= count()) return;
    selection_ = index;
    for (int i = 0; i < count(); ++i) {
        auto* b = buttons_[std::size_t(i)];
        b->setChecked(i == index);
        b->update();
    }
}

QColor ProjectionTermPicker::inkOf(int index) const {
    if (index == selection_) return inks_.selected;
    if (hovered_ == index) {
        QColor c = inks_.selected;
        c.setAlphaF(c.alphaF() * 0.7f);
        return c;
    }
    return inks_.rest;
}

void ProjectionTermPicker::enter(int index) {
    hovered_ = index;
    for (auto* b : buttons_) b->update();
}

void ProjectionTermPicker::leave(int index) {
    // A pointer that already entered another term keeps that one.
    if (hovered_ == index) hovered_.reset();
    for (auto* b : buttons_) b->update();
}

void ProjectionTermPicker::choose(int index) {
    setSelection(selection_);  // the host decides; undo the button's own toggle
    if (onSelect_) onSelect_(index);
}

}  // namespace lumivex::ui
