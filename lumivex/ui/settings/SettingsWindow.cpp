#include "lumivex/ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "lumivex/theme/ThemeColors.h"
#include "lumivex/ui/look/KeyboardRing.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/TabOrder.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/PermissionRow.h"

namespace lumivex::ui::settings {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QColor sand(const QWidget* w) {
    return resolve(Theme::sandCore, appearanceOf(w));
}
QColor secondary(const QWidget* w) {
    return resolve(Theme::textSec, appearanceOf(w));
}

// A footnote under a section: callout size, secondary colour, wrapping and never cut.
QLabel* note(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() - 0.5);
    l->setFont(f);
    l->setStyleSheet(QString("color:%1").arg(color.name()));
    l->setContentsMargins(10, 0, 10, 0);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLabel* header(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setContentsMargins(10, 0, 10, 0);
    return l;
}

// A grouped form section: a header, a rounded box of rows, and an optional footnote.
QVBoxLayout* section(QVBoxLayout* page, const QString& title) {
    if (!title.isEmpty()) page->addWidget(header(title, page->parentWidget()));
    auto* box = new QFrame(page->parentWidget());
    // Drawn by the window's sheet.
    box->setObjectName("section");
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(6);
    page->addWidget(box);
    return rows;
}

QWidget* labelledValue(const QString& label, const QString& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    h->addWidget(new QLabel(label, row));
    h->addStretch(1);
    auto* v = new QLabel(value, row);
    v->setStyleSheet(QString("color:%1").arg(secondary(parent).name()));
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(v);
    return row;
}

// The page's stops for Tab, without the controls it keeps hidden.
std::vector<QWidget*> shownStops(QWidget* page) {
    std::vector<QWidget*> stops = tabStops(page);
    std::erase_if(stops, [](QWidget* w) {
        return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
    });
    return stops;
}

QLabel* warningLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(QString("\u26A0 ") + text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QString("color:%1").arg(sand(parent).name()));
    return l;
}

}  // namespace

QColor SettingsWindow::destructiveInk() {
    // The red of a deleting control, light enough to read at 4.5:1 on the dark group it sits in
    // (Settings is dark at every hour).
    return QColor(0xE8, 0x66, 0x66);
}

QColor SettingsWindow::groupFill() {
    return mixColor(resolve(Theme::sheetFill, Theme::Appearance::dark), QColor(Qt::white), 0.06);
}

void SettingsWindow::applyDarkLook(QWidget* window) {
    static QStyle* const fusion = QStyleFactory::create("Fusion");
    if (fusion) window->setStyle(fusion);
    constexpr auto dark = Theme::Appearance::dark;
    const QColor sheet = resolve(Theme::sheetFill, dark);
    const QColor ink = resolve(Theme::textPri, dark);
    const QColor quiet = resolve(Theme::textTer, dark);
    const QColor field = groupFill();
    const QColor button = mixColor(sheet, QColor(Qt::white), 0.10);
    QPalette p = window->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, sheet);
        p.setColor(group, QPalette::WindowText, ink);
        p.setColor(group, QPalette::Base, field);
        p.setColor(group, QPalette::AlternateBase, button);
        p.setColor(group, QPalette::Text, ink);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, ink);
        p.setColor(group, QPalette::ToolTipBase, button);
        p.setColor(group, QPalette::ToolTipText, ink);
        p.setColor(group, QPalette::PlaceholderText, quiet);
        p.setColor(group, QPalette::Highlight, resolve(Theme::moveButton, dark));
        p.setColor(group, QPalette::HighlightedText, resolve(Theme::primeInk, dark));
        p.setColor(group, QPalette::Link, resolve(Theme::moveLight, dark));
        p.setColor(group, QPalette::Light, mixColor(sheet, QColor(Qt::white), 0.18));
        p.setColor(group, QPalette::Midlight, mixColor(sheet, QColor(Qt::white), 0.12));
        p.setColor(group, QPalette::Mid, mixColor(sheet, QColor(Qt::white), 0.16));
        p.setColor(group, QPalette::Dark, mixColor(sheet, QColor(Qt::black), 0.4));
        p.setColor(group, QPalette::Shadow, QColor(Qt::black));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, sheet);
    p.setColor(QPalette::Disabled, QPalette::Base, sheet);
    p.setColor(QPalette::Disabled, QPalette::Button, field);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, mixColor(quiet, sheet, 0.45));
    }
    window->setPalette(p);
    window->setAutoFillBackground(true);
    // The sections and controls are styled by one sheet, which reaches every control inside,
    // the confirmations included (a sheet, unlike a palette, is not lost under another sheet).
    const auto hex = [](const QColor& c) { return c.name(QColor::HexArgb); };
    const QColor line = resolve(Theme::rule, dark);
    const QColor accent = resolve(Theme::moveButton, dark);
    window->setStyleSheet(
        QString(KeyboardRing::kNoStyleMarks) +
        QString("QWidget{color:%1}"
                "QScrollArea,QScrollArea>QWidget>QWidget,QStackedWidget,QMessageBox{background:%2}"
                "QFrame#section{background:%3;border:1px solid %4;border-radius:8px}"
                "QFrame#section QWidget{background:transparent}"
                "QTabWidget::pane{border:none;border-top:1px solid %4}"
                "QTabBar::tab{background:%2;color:%5;padding:6px 14px;border:none;"
                "border-bottom:2px solid transparent}"
                "QTabBar::tab:selected{color:%1;border-bottom:2px solid %6}"
                "QPushButton{background:%7;border:1px solid %4;border-radius:6px;padding:5px 14px}"
                "QPushButton:hover{background:%8}"
                "QPushButton:default{border:1px solid %6}"
                "QPushButton:flat{background:transparent;border:none}"
                "QComboBox{background:%7;border:1px solid %4;border-radius:6px;padding:3px 10px}"
                "QComboBox QAbstractItemView{background:%3;color:%1;selection-background-color:%6}"
                "QCheckBox::indicator{width:14px;height:14px;border:1px solid %9;"
                "border-radius:3px;background:transparent}"
                "QCheckBox::indicator:checked{background:%6;border-color:%6}"
                "QCheckBox:disabled{color:%10}"
                "QCheckBox::indicator:disabled{border-color:%10}")
            .arg(hex(ink), hex(sheet), hex(field), hex(line), hex(resolve(Theme::textSec, dark)),
                 hex(accent), hex(button), hex(mixColor(button, QColor(Qt::white), 0.08)),
                 hex(resolve(Theme::ruleStrong, dark)), hex(mixColor(quiet, sheet, 0.45))));
}

QRect SettingsWindow::placement(QSize size, const QRect& available, const QRect& near) {
    // Centred on the window it opens from (or the screen), then moved wholly inside the
    // screen's free area; a screen smaller than the window keeps its top-left corner on screen.
    QRect r(QPoint(0, 0), size);
    r.moveCenter(near.isValid() ? near.center() : available.center());
    if (r.right() > available.right()) r.moveRight(available.right());
    if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
    if (r.left() < available.left()) r.moveLeft(available.left());
    if (r.top() < available.top()) r.moveTop(available.top());
    return r;
}

SettingsWindow::SettingsWindow(Parts parts, const Localizer& localizer, QWidget* parent)
    : QTabWidget(parent),
      parts_(std::move(parts)),
      localizer_(localizer),
      wording_(SettingsWording::of(localizer)) {
    setWindowTitle(qs(wording_.windowTitle));
    // Settings wears the app's own dark look, not the desktop's light dialog colours: the sheet
    // colour of the app's panels, its ink and accent, drawn with one style on every desktop.
    applyDarkLook(this);
    setAppearance(this, Theme::Appearance::dark);
    // The keyboard's place is marked with the app's ring: the toolkit's own marks are hardly
    // seen on the dark sheet, and a drop-down has none.
    ring_ = KeyboardRing::attach(this, resolve(Theme::textPri, Theme::Appearance::dark));
    setFixedSize(kWidth, kHeight);
    setDocumentMode(true);
    // The tab bar draws no base line of its own (a light one under a dark look): the pane's top
    // rule is the one line under the tabs.
    tabBar()->setDrawBase(false);
    // A window of its own closes from the keyboard as other windows do.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { close(); });
    }
    auto page = [this](const char* name) {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // No stop of its own for Tab: it draws no focus ring, and Tab reaches its controls.
        scroll->setFocusPolicy(Qt::NoFocus);
        auto* inner = new QWidget(scroll);
        inner->setObjectName(name);
        new QVBoxLayout(inner);
        scroll->setWidget(inner);
        return std::pair{scroll, inner};
    };
    auto [g, gi] = page("ax.settings.general");
    auto [a, ai] = page("ax.settings.access");
    auto [d, di] = page("ax.settings.data");
    auto [b, bi] = page("ax.settings.about");
    generalPage_ = gi;
    accessPage_ = ai;
    dataPage_ = di;
    aboutPage_ = bi;
    // Each tab shows its symbol before its title, drawn in the tab text's colour.
    const QColor ink = palette().color(QPalette::WindowText);
    addTab(g, symbolIcon(kTabSymbols[0], ink), qs(wording_.tabs.general));
    addTab(a, symbolIcon(kTabSymbols[1], ink), qs(wording_.tabs.access));
    addTab(d, symbolIcon(kTabSymbols[2], ink), qs(wording_.tabs.data));
    addTab(b, symbolIcon(kTabSymbols[3], ink), qs(wording_.tabs.about));

    auto later = [this](Change) {
        if (refreshing_) return;
        refreshing_ = true;
        QTimer::singleShot(0, this, [this] {
            refreshing_ = false;
            refresh();
        });
    };
    if (parts_.general) subscriptions_.push_back(parts_.general->changed().subscribe(later));
    if (parts_.access) subscriptions_.push_back(parts_.access->changed().subscribe(later));
    fitContent();
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 && parts_.general) parts_.general->refreshLoginItem();
        if (index == 1 && parts_.access) parts_.access->refresh();
    });
    refresh();
}

SettingsWindow::~SettingsWindow() {
    subscriptions_.clear();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    if (parts_.general) parts_.general->refreshLoginItem();
    if (parts_.access && currentIndex() == 1) parts_.access->refresh();
    // No control starts with the keyboard focus.
    QTimer::singleShot(0, this, [this] {
        if (QWidget* focused = focusWidget()) focused->clearFocus();
    });
}

void SettingsWindow::fitContent() {
    // Tall enough for the tallest tab, so no tab opens scrolled; never below the standard size.
    int tallest = 0;
    for (QWidget* page : {generalPage_, accessPage_, dataPage_, aboutPage_}) {
        if (!page) continue;
        page->adjustSize();
        tallest = std::max(tallest, page->layout()->totalHeightForWidth(kWidth - 2) > 0
                                        ? page->layout()->totalHeightForWidth(kWidth - 2)
                                        : page->sizeHint().height());
    }
    const int height = std::max(kHeight, tallest + tabBar()->sizeHint().height() + 4);
    setFixedSize(kWidth, height);
}

void SettingsWindow::rebuild(QWidget* page, const std::function<void(QVBoxLayout*)>& fill) {
    // The control the keyboard is on is made again in its place: the focus, and its ring, go to
    // the control that takes its place in the Tab order.
    int focusedStop = -1;
    bool ringed = false;
    if (QWidget* focused = QApplication::focusWidget(); focused && page->isAncestorOf(focused)) {
        const auto stops = shownStops(page);
        const auto at = std::find(stops.begin(), stops.end(), focused);
        if (at != stops.end()) focusedStop = int(at - stops.begin());
        ringed = ring_ && ring_->ringed() == focused;
        // Let go of first, so that its going hands the focus to no other control on the way.
        focused->clearFocus();
    }
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once, so nothing finds the old controls; deleted later because a
            // control may still be inside its own signal.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(6);
    fill(layout);
    layout->addStretch(1);
    if (focusedStop < 0) return;
    // Once the new controls are shown, which their layout does on the next turn of the loop.
    QTimer::singleShot(0, page, [page, focusedStop, ringed] {
        if (QApplication::focusWidget() &&
            page->window()->isAncestorOf(QApplication::focusWidget()))
            return;  // the keyboard went elsewhere meanwhile
        const auto stops = shownStops(page);
        if (stops.empty()) return;
        KeyboardRing::restoreFocus(stops[std::min<std::size_t>(focusedStop, stops.size() - 1)],
                                   ringed);
    });
}

void SettingsWindow::refresh() {
    buildGeneral(generalPage_);
    buildAccess(accessPage_);
    buildData(dataPage_);
    buildAbout(aboutPage_);
}

void SettingsWindow::buildGeneral(QWidget* page) {
    GeneralTab* tab = parts_.general.get();
    if (!tab) return;
    const auto& w = wording_.general;
    rebuild(page, [&](QVBoxLayout* v) {
        auto* launch = section(v, qs(w.atLaunch));
        auto* login = new QCheckBox(qs(w.openAtLogin), page);
        login->setObjectName("ax.settings.login");
        login->setChecked(tab->launchAtLogin());
        connect(login, &QCheckBox::clicked, this, [tab](bool on) { tab->setLaunchAtLogin(on); });
        launch->addWidget(login);
        if (const auto& error = tab->loginItemError()) {
            auto* warning = warningLabel(qs(*error), page);
            warning->setObjectName("ax.settings.loginError");
            launch->addWidget(warning);
        }
        v->addWidget(note(qs(tab->launchNote()), secondary(page), page));
        v->addSpacing(10);

        auto* timer = section(v, qs(w.focusTimer));
        auto* chip = new QCheckBox(qs(w.notchTimer), page);
        chip->setObjectName("ax.settings.notchChip");
        chip->setChecked(tab->showNotchChip());
        connect(chip, &QCheckBox::clicked, this, [tab](bool on) { tab->setShowNotchChip(on); });
        auto* sound = new QCheckBox(qs(w.boundarySound), page);
        sound->setObjectName("ax.settings.sound");
        sound->setChecked(tab->boundarySound());
        connect(sound, &QCheckBox::clicked, this, [tab](bool on) { tab->setBoundarySound(on); });
        // The chip switch only where the chip has a place; its setting is kept either way.
        if (tab->offersChip()) {
            timer->addWidget(chip);
        } else {
            chip->hide();
        }
        timer->addWidget(sound);
        v->addWidget(note(qs(tab->timerNote()), secondary(page), page));
        v->addSpacing(10);

        auto* notices = section(v, qs(w.notices));
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(qs(w.afterDismiss), page));
        row->addStretch(1);
        auto* picker = new QComboBox(page);
        picker->setObjectName("ax.settings.quiet");
        int current = -1;
        const auto choices = tab->quietChoices();
        for (std::size_t i = 0; i < choices.size(); ++i) {
            picker->addItem(qs(choices[i].title), choices[i].seconds);
            if (choices[i].seconds == tab->quietSeconds()) current = static_cast<int>(i);
        }
        picker->setCurrentIndex(current);
        connect(picker, &QComboBox::activated, this, [tab, picker](int index) {
            tab->chooseQuietSeconds(picker->itemData(index).toDouble());
        });
        row->addWidget(picker);
        notices->addLayout(row);
        v->addWidget(note(qs(tab->noticesNote()), secondary(page), page));
        v->addSpacing(10);

        auto* updates = section(v, qs(w.updates));
        auto* automatic = new QCheckBox(qs(w.automaticUpdates), page);
        automatic->setObjectName("ax.settings.updates");
        automatic->setChecked(tab->automaticallyChecks());
        automatic->setEnabled(tab->updatesToggleEnabled());
        connect(automatic, &QCheckBox::clicked, this,
                [tab](bool on) { tab->setAutomaticallyChecks(on); });
        updates->addWidget(automatic);
        v->addWidget(note(qs(tab->updatesNote()), secondary(page), page));
    });
}

void SettingsWindow::buildAccess(QWidget* page) {
    AccessTab* tab = parts_.access.get();
    if (!tab) return;
    const auto& w = wording_.access;
    rebuild(page, [&](QVBoxLayout* v) {
        auto* title = new QLabel(qs(w.title), page);
        QFont f = title->font();
        f.setPointSizeF(f.pointSizeF() + 4);
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        v->addWidget(title);
        v->addSpacing(6);

        auto* rows = section(v, qs(w.detection));
        for (const auto& r : tab->permissionRows()) {
            const auto permission = r.permission;
            auto* row = new onboarding::PermissionRow(
                r, true, onboarding::PermissionRow::Density::settings, 0,
                [tab, permission] { tab->openSettings(permission); }, localizer_, page);
            row->setObjectName(permission == AccessTab::Permission::accessibility
                                   ? "ax.settings.accessibility"
                                   : "ax.settings.screenRecording");
            rows->addWidget(row);
        }
        v->addWidget(note(qs(tab->permissionNote()),
                          tab->settingsFailure() ? sand(page) : secondary(page), page));
        v->addSpacing(10);

        auto* model = section(v, qs(w.model));
        const AccessTab::ModelRow m = tab->modelRow();
        auto* mrow = new QHBoxLayout;
        auto* mtext = new QVBoxLayout;
        mtext->setSpacing(3);
        mtext->addWidget(new QLabel(qs(m.title), page));
        auto* mdetail = note(qs(m.detail), secondary(page), page);
        mdetail->setObjectName("ax.settings.modelDetail");
        mdetail->setContentsMargins(0, 0, 0, 0);
        mtext->addWidget(mdetail);
        mrow->addLayout(mtext, 1);
        auto* status =
            new QLabel(m.included ? QString("\u2713 ") + qs(m.status) : qs(m.status), page);
        status->setObjectName("ax.settings.modelStatus");
        status->setStyleSheet(QString("color:%1")
                                  .arg(m.included
                                           ? resolve(Theme::moveLight, appearanceOf(page)).name()
                                           : secondary(page).name()));
        mrow->addWidget(status);
        model->addLayout(mrow);
        v->addSpacing(10);

        auto* browsers = section(v, qs(tab->browsersHeading()));
        for (const auto& b : tab->browserRows()) {
            auto* row = new QWidget(page);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 4, 0, 4);
            auto* text = new QVBoxLayout;
            text->setSpacing(3);
            text->addWidget(new QLabel(qs(b.name), row));
            auto* d = note(qs(b.description), secondary(page), row);
            d->setContentsMargins(0, 0, 0, 0);
            text->addWidget(d);
            h->addLayout(text, 1);
            browsers->addWidget(row);
        }
    });
}

void SettingsWindow::buildData(QWidget* page) {
    DataTab* tab = parts_.data.get();
    if (!tab) return;
    const DataTab::Inputs in = parts_.dataInputs ? parts_.dataInputs() : DataTab::Inputs{};
    const auto& w = wording_.data;
    rebuild(page, [&](QVBoxLayout* v) {
        auto* stored = section(v, qs(w.stored));
        stored->addWidget(
            labelledValue(qs(w.outcomeRecords), QString::number(in.outcomeRecords), page));
        stored->addWidget(labelledValue(qs(w.dailyTotals), QString::number(in.dailyTotals), page));
        if (const auto warning = DataTab::warning(in)) {
            stored->addWidget(warningLabel(qs(*warning), page));
        }
        v->addSpacing(10);
        auto* deletions = section(v, QString());
        for (const auto deletion : DataTab::buttons(in)) {
            auto* b = new QPushButton(qs(tab->buttonTitle(deletion)), page);
            b->setObjectName(QString("ax.settings.delete.%1").arg(static_cast<int>(deletion)));
            b->setStyleSheet(QString("QPushButton{color:%1;text-align:left;padding:4px 8px}")
                                 .arg(destructiveInk().name()));
            b->setFlat(true);
            // A destructive button is never the one Return presses.
            b->setAutoDefault(false);
            b->setDefault(false);
            connect(b, &QPushButton::clicked, this,
                    [this, deletion] { openConfirmation(deletion); });
            // As wide as its words, which it draws at its left.
            deletions->addWidget(b, 0, Qt::AlignLeft);
        }
        v->addWidget(note(qs(w.deletionNote), secondary(page), page));
    });
}

void SettingsWindow::openConfirmation(DataTab::Deletion deletion) {
    DataTab* tab = parts_.data.get();
    if (!tab) return;
    if (confirmation_) confirmation_->close();
    tab->request(deletion);
    const auto texts = tab->confirmation(deletion);
    auto* box = new QMessageBox(QMessageBox::Warning, qs(texts.title), qs(texts.message),
                                QMessageBox::NoButton, this);
    box->setObjectName("ax.settings.confirmation");
    KeyboardRing::attach(box, resolve(Theme::textPri, Theme::Appearance::dark));
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* confirm = box->addButton(qs(texts.confirmButton), QMessageBox::DestructiveRole);
    confirm->setObjectName("ax.settings.confirm");
    auto* cancel = box->addButton(qs(wording_.data.cancel), QMessageBox::RejectRole);
    cancel->setObjectName("ax.settings.cancel");
    // Return never deletes: the default and the Escape answer are both Cancel.
    confirm->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::buttonClicked, this, [this, tab, confirm](QAbstractButton* b) {
        if (b == confirm) {
            tab->confirm();
        } else {
            tab->cancel();
        }
        refresh();
    });
    connect(box, &QMessageBox::rejected, this, [tab] { tab->cancel(); });
    confirmation_ = box;
    box->open();
}

void SettingsWindow::buildAbout(QWidget* page) {
    const auto& w = wording_.about;
    rebuild(page, [&](QVBoxLayout* v) {
        auto* about = section(v, qs(w.heading));
        about->addWidget(labelledValue(qs(w.version), qs(AboutTab::version(parts_.version)), page));
        about->addWidget(
            labelledValue(qs(w.compatibility), qs(AboutTab::compatibility(localizer_)), page));
        about->addWidget(labelledValue(qs(w.browsers), qs(AboutTab::browsers(localizer_)), page));
        v->addSpacing(10);
        auto* boundary = section(v, qs(w.coreBoundary));
        boundary->addWidget(note(qs(AboutTab::coreBoundary(localizer_)), secondary(page), page));
    });
}

}  // namespace lumivex::ui::settings
