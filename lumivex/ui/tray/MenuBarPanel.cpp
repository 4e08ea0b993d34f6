#include "lumivex/ui/tray/MenuBarPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "lumivex/theme/ThemeColors.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/KeyboardRing.h"
#include "lumivex/ui/look/TabOrder.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::tray {

namespace {

constexpr auto kDark = Theme::Appearance::dark;

enum class Symbol { window, gear, power };

// The three small symbols of the icon buttons, drawn in code so they look the same everywhere.
QIcon symbolIcon(Symbol symbol) {
    QPixmap pixmap(QSize(32, 32));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(resolve(Theme::textSec, kDark), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
        case Symbol::window:
            p.drawRoundedRect(QRectF(2, 3, 12, 10), 2, 2);
            p.drawLine(QPointF(2, 6), QPointF(14, 6));
            break;
        case Symbol::gear:
            p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
            p.drawEllipse(QPointF(8, 8), 4.6, 4.6);
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                p.drawLine(QPointF(8 + 4.6 * std::cos(a), 8 + 4.6 * std::sin(a)),
                           QPointF(8 + 6.4 * std::cos(a), 8 + 6.4 * std::sin(a)));
            }
            break;
        case Symbol::power:
            // The power mark: a ring open at the top, where its stroke stands. (An opening at
            // the side turns it into the "reload" arrow.)
            p.drawArc(QRectF(2.5, 3, 11, 11), 55 * 16, -290 * 16);
            p.drawLine(QPointF(8, 1.6), QPointF(8, 7.6));
            break;
    }
    return QIcon(pixmap);
}

QToolButton* iconButton(Symbol symbol, const QString& label, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(symbolIcon(symbol));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setToolTip(label);
    b->setAccessibleName(label);
    AccessibleFacts::of(b).hint(QString());
    b->setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keyboard where it was.
    b->setFocusPolicy(Qt::TabFocus);
    b->setStyleSheet(KeyboardRing::kNoStyleMarks);
    return b;
}

QPushButton* textButton(const QString& text, bool prominent, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The prominent button's words are in the dark ink of the app's prime buttons: white on the
    // light teal of the dark look reads at little more than 2.5:1.
    const QColor tint = resolve(Theme::moveButton, kDark);
    const QColor ink = resolve(Theme::primeInk, kDark);
    b->setStyleSheet(
        QString(KeyboardRing::kNoStyleMarks) +
        (prominent
             ? QString("QPushButton{background:%1;color:%3;border:none;border-radius:6px;"
                       "padding:4px 10px;font-weight:600}QPushButton:hover{background:%2}")
                   .arg(tint.name(), tint.lighter(115).name(), ink.name())
             : QString("QPushButton{background:rgba(255,255,255,0.10);color:#E8ECEB;border:1px "
                       "solid rgba(255,255,255,0.16);border-radius:6px;padding:4px 7px}"
                       "QPushButton:hover{background:rgba(255,255,255,0.18)}"
                       "QPushButton::menu-indicator{width:0}")));
    return b;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

MenuBarPanel::MenuBarPanel(Host host, const Localizer& localizer, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      host_(std::move(host)),
      localizer_(localizer),
      wording_(MenuBarPanelModel::Wording::of(localizer)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName("ax.menubar.panel");
    setFixedWidth(kWidth);
    // The panel holds the keyboard while it is open, as a menu does: Tab goes through its
    // controls, each wearing the app's ring, and Escape closes it.
    setFocusPolicy(Qt::NoFocus);
    ring_ = KeyboardRing::attach(this, resolve(Theme::textPri, kDark));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(14, 14, 14, 14);
    headerColumn->setSpacing(5);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addSpacing(16);  // the dot and its gap: the dot is painted here
    title_ = new QLabel(header);
    title_->setObjectName("ax.menubar.title");
    title_->setWordWrap(true);
    QFont headline = title_->font();
    headline.setPointSizeF(13);
    headline.setWeight(QFont::DemiBold);
    title_->setFont(headline);
    title_->setStyleSheet("color:#F2F4F3");
    titleRow->addWidget(title_, 1);
    headerColumn->addLayout(titleRow);
    detail_ = new QLabel(header);
    detail_->setObjectName("ax.menubar.detail");
    detail_->setWordWrap(true);
    QFont sub = detail_->font();
    sub.setPointSizeF(11.5);
    detail_->setFont(sub);
    headerColumn->addWidget(detail_);
    column->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet("background:rgba(255,255,255,0.12)");
    column->addWidget(divider);

    actions_ = new QWidget(this);
    actionColumn_ = new QVBoxLayout(actions_);
    actionColumn_->setContentsMargins(12, 12, 12, 12);
    actionColumn_->setSpacing(8);
    column->addWidget(actions_);
    refresh();
}

void MenuBarPanel::refresh() {
    const MenuBarPanelModel m = host_.model ? host_.model() : MenuBarPanelModel{};
    title_->setText(qs(m.title));
    detail_->setText(qs(m.detail));
    detail_->setStyleSheet(
        QString("color:%1")
            .arg((m.detailWarns ? resolve(Theme::sandCore, kDark) : resolve(Theme::textSec, kDark))
                     .name()));
    switch (m.dot) {
        case MenuBarPanelModel::DotColor::warning:
            dotColor_ = resolve(Theme::sandCore, kDark);
            break;
        case MenuBarPanelModel::DotColor::running:
            dotColor_ = resolve(Theme::moveCore, kDark);
            break;
        case MenuBarPanelModel::DotColor::quiet:
            dotColor_ = resolve(Theme::textTer, kDark);
            break;
    }

    // The control the keyboard is on is made again below: the focus, and its ring, go to the
    // one made in its place.
    int focusedStop = -1;
    bool ringed = false;
    if (QWidget* focused = QApplication::focusWidget();
        focused && actions_->isAncestorOf(focused)) {
        const auto stops = tabStops(actions_);
        const auto at = std::find(stops.begin(), stops.end(), focused);
        if (at != stops.end()) focusedStop = int(at - stops.begin());
        ringed = ring_->ringed() == focused;
        // The panel holds the keyboard meanwhile, so that the going control hands it on to no
        // other.
        setFocus(Qt::OtherFocusReason);
    }

    // Start again from an empty column with one row.
    std::function<void(QLayout*)> clear = [&clear](QLayout* layout) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            if (QLayout* inner = item->layout()) clear(inner);
            delete item;
        }
    };
    clear(actionColumn_);
    actionRow_ = new QHBoxLayout;
    actionRow_->setSpacing(6);
    actionColumn_->addLayout(actionRow_);
    using A = MenuBarPanelModel::Action;
    for (const A action : m.actions) {
        auto* b = textButton(qs(MenuBarPanelModel::label(action, localizer_)),
                             MenuBarPanelModel::prominent(action), actions_);
        if (action == A::pause) {
            auto* menu = new QMenu(b);
            menu->addAction(qs(wording_.shortPause), this, [this] {
                if (host_.pause) host_.pause(MenuBarPanelModel::kShortPause);
            });
            menu->addAction(qs(wording_.longPause), this, [this] {
                if (host_.pause) host_.pause(MenuBarPanelModel::kLongPause);
            });
            b->setMenu(menu);
        } else {
            connect(b, &QPushButton::clicked, this, [this, action] {
                if (host_.act) host_.act(action);
            });
        }
        b->setObjectName(QString("ax.menubar.action.%1").arg(static_cast<int>(action)));
        actionRow_->addWidget(b);
    }
    // The three icon buttons share the row when it has room; otherwise they get a row of their own,
    // so no action is cut short.
    int needed = 0;
    for (int i = 0; i < actionRow_->count(); ++i) {
        if (QWidget* w = actionRow_->itemAt(i)->widget()) needed += w->sizeHint().width() + 6;
    }
    const int available = kWidth - 24;
    QHBoxLayout* iconRow = actionRow_;
    if (needed + 3 * 28 > available) {
        iconRow = new QHBoxLayout;
        iconRow->setSpacing(6);
        actionColumn_->addLayout(iconRow);
    }
    actionRow_->addStretch(1);
    if (iconRow != actionRow_) iconRow->addStretch(1);
    auto* open = iconButton(Symbol::window, qs(wording_.openMain), actions_);
    connect(open, &QToolButton::clicked, this, [this] {
        hide();
        if (host_.openMain) host_.openMain();
    });
    auto* settings = iconButton(Symbol::gear, qs(wording_.settings), actions_);
    connect(settings, &QToolButton::clicked, this, [this] {
        hide();
        if (host_.openSettings) host_.openSettings();
    });
    auto* quit = iconButton(Symbol::power, qs(wording_.quit), actions_);
    connect(quit, &QToolButton::clicked, this, [this] {
        hide();
        if (host_.quit) host_.quit();
    });
    open->setObjectName("ax.menubar.open");
    settings->setObjectName("ax.menubar.settings");
    quit->setObjectName("ax.menubar.quit");
    iconRow->addWidget(open);
    iconRow->addWidget(settings);
    iconRow->addWidget(quit);
    fitHeight();
    update();
    if (focusedStop >= 0) {
        // The new controls show, and so can take the focus, as they are laid out.
        for (QWidget* stop : tabStops(actions_)) stop->show();
        const auto stops = tabStops(actions_);
        if (!stops.empty()) {
            KeyboardRing::restoreFocus(stops[std::min<std::size_t>(focusedStop, stops.size() - 1)],
                                       ringed);
        }
    }
}

void MenuBarPanel::fitHeight() {
    // As tall as its wrapped lines at its one width: a long title or warning is shown whole,
    // not cut at the panel's edge.
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kWidth)
                                                     : layout()->totalSizeHint().height();
    resize(kWidth, std::max(height, layout()->totalMinimumSize().height()));
}

void MenuBarPanel::popUpNear(const QRect& anchor) {
    refresh();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    QPoint at(anchor.center().x() - width() / 2, anchor.bottom() + 4);
    if (at.y() + height() > area.bottom()) at.setY(anchor.top() - height() - 4);
    at.setX(
        std::clamp(at.x(), area.left() + 4, std::max(area.left() + 4, area.right() - width() - 4)));
    at.setY(
        std::clamp(at.y(), area.top() + 4, std::max(area.top() + 4, area.bottom() - height() - 4)));
    move(at);
    show();
    raise();
    // Opened by a click, it takes the keyboard with no control marked: the first Tab goes to
    // its first control.
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void MenuBarPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The panel opens from a click on the tray icon while the keyboard focus stays in the window
    // that had it. Escape is first offered to that window as a shortcut (Home closes its
    // launcher with it), which took it before the panel saw it: while the panel is up, Escape is
    // the panel's.
    qApp->installEventFilter(this);
}

void MenuBarPanel::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool MenuBarPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isVisible() &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MenuBarPanel::keyPressEvent(QKeyEvent* event) {
    // Closed, the panel hands the keyboard back to the window that had it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuBarPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a compositor a window has no see-through pixels, and the clear corners around the
    // rounded card showed black. The window takes the card's shape (the X Shape extension), so
    // only the card is on screen with or without a compositor.
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
}

void MenuBarPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 36), 1));
    p.setBrush(QColor(0x1C, 0x23, 0x29, 246));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QRect t = title_->geometry();
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor_);
    p.drawEllipse(QRectF(14, t.center().y() - 3.5, 8, 8));
}

}  // namespace lumivex::ui::tray
