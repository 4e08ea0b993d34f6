#include "lumivex/ui/look/KeyboardRing.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include "lumivex/ui/look/FocusRing.h"

namespace lumivex::ui {

namespace {

// The ring's stroke stands this far outside a control that has a frame of its own.
constexpr int kOutside = 3;

// The controls whose focus marks are the toolkit's; the app's own controls draw their ring.
bool ringable(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

struct Box {
    QRect rect;  // in the control's coordinates
    double radius = 0;
};

Box ringBox(const QWidget* w) {
    if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
        // The tab the keyboard is on, inside the bar: the tabs stand at the window's top edge.
        const int current = tabs->currentIndex();
        if (current < 0) return {};
        return {tabs->tabRect(current).adjusted(2, 3, -2, -3), 6};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        // Round the box and its words, not the whole row the layout stretched it to.
        const int width = std::min(w->width(), w->sizeHint().width());
        return {QRect(0, 0, width, w->height()).adjusted(-4, -2, 4, 2), 6};
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->autoRaise()) {
        return {w->rect().adjusted(-1, -1, 1, 1), 6};
    }
    return {w->rect().adjusted(-kOutside, -kOutside, kOutside, kOutside), 6.0 + kOutside};
}

}  // namespace

// The ring itself: a see-through sibling above the control, which takes no input.
class KeyboardRing::Ring final : public QWidget {
  public:
    Ring(QColor ink, QWidget* parent) : QWidget(parent), ink_(ink) {
        setObjectName("ax.keyboardRing");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void setRadius(double radius) {
        if (radius_ == radius) return;
        radius_ = radius;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), ink_, radius_);
    }

  private:
    QColor ink_;
    double radius_ = 6;
};

KeyboardRing* KeyboardRing::attach(QWidget* window, QColor ink) {
    return new KeyboardRing(window, ink);
}

KeyboardRing::KeyboardRing(QWidget* window, QColor ink)
    : QObject(window), window_(window), ink_(ink) {
    // Focus events go to each control, and a window's controls come and go as it is refreshed:
    // the application's events are watched, and only the focus changes inside this window read.
    qApp->installEventFilter(this);
}

QWidget* KeyboardRing::ringed() const {
    return ring_ && ring_->isVisible() ? control_.data() : nullptr;
}

QRect KeyboardRing::ringRect() const {
    if (!ringed()) return {};
    return ring_->geometry().adjusted(1, 1, -1, -1).translated(-control_->pos());
}

void KeyboardRing::restoreFocus(QWidget* control, bool ring) {
    if (!control) return;
    control->setFocus(ring ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
}

bool KeyboardRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !window_ || (w != window_ && !window_->isAncestorOf(w))) break;
            bool fromKeyboard = false;
            switch (static_cast<QFocusEvent*>(event)->reason()) {
                case Qt::TabFocusReason:
                case Qt::BacktabFocusReason:
                case Qt::ShortcutFocusReason:
                    fromKeyboard = true;
                    break;
                case Qt::ActiveWindowFocusReason:
                case Qt::PopupFocusReason:
                    // Back from another window or a drop-down's list: as it was.
                    fromKeyboard = w == control_ && fromKeyboard_;
                    break;
                default:
                    break;
            }
            follow(w, fromKeyboard);
            break;
        }
        case QEvent::FocusOut:
            if (watched == control_) {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                    fromKeyboard_ = false;
                    place();
                }
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            if (watched == control_) place();
            break;
        default:
            break;
    }
    return false;
}

void KeyboardRing::follow(QWidget* control, bool fromKeyboard) {
    if (control != control_) {
        if (tabConnection_) disconnect(tabConnection_);
        tabConnection_ = {};
        if (auto* tabs = qobject_cast<QTabBar*>(control)) {
            tabConnection_ = connect(tabs, &QTabBar::currentChanged, this, [this] { place(); });
        }
        control_ = control;
    }
    fromKeyboard_ = fromKeyboard && ringable(control);
    place();
}

void KeyboardRing::place() {
    QWidget* control = control_.data();
    QWidget* parent = control ? control->parentWidget() : nullptr;
    const bool shows = control && parent && fromKeyboard_ && control->hasFocus() &&
                       control->isVisibleTo(window_) && window_ && window_->isVisible();
    const Box box = shows ? ringBox(control) : Box{};
    if (!shows || box.rect.isEmpty()) {
        if (ring_) ring_->hide();
        return;
    }
    if (!ring_) {
        ring_ = new Ring(ink_, parent);
    } else if (ring_->parentWidget() != parent) {
        ring_->setParent(parent);
    }
    ring_->setRadius(box.radius);
    ring_->setGeometry(box.rect.translated(control->pos()).adjusted(-1, -1, 1, 1));
    ring_->raise();
    ring_->show();
}

}  // namespace lumivex::ui
