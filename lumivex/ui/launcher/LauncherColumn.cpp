#include "lumivex/ui/launcher/LauncherColumn.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "lumivex/present/launcher/LauncherPlacement.h"
#include "lumivex/ui/launcher/EditableNumber.h"
#include "lumivex/ui/launcher/HeadingBox.h"
#include "lumivex/ui/launcher/LauncherLook.h"
#include "lumivex/ui/launcher/ModeIcon.h"
#include "lumivex/ui/launcher/ModeRowView.h"
#include "lumivex/ui/launcher/QuietLink.h"
#include "lumivex/ui/launcher/RunningLinksRow.h"
#include "lumivex/ui/launcher/StructureBarView.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/Observe.h"

namespace lumivex::ui::launcher {

using lumivex::launcher::LauncherModel;
using lumivex::launcher::LauncherNumber;

namespace {

void setTextColor(QWidget* widget, const QColor& c) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::Text, c);
    widget->setPalette(palette);
}

QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    SkyHalo::give(label);
    return label;
}

// A colour as CSS for the contract's rich text.
QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

}  // namespace

LauncherColumn::LauncherColumn(LauncherModel& model, MainLoop& loop, QWidget* parent)
    : QWidget(parent), model_(model), loop_(loop) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeading(column);
    buildIdle(column);
    buildReadout(column);
    column->addStretch(1);

    observeChanges(this, loop_, model_.changed(), [this] { refresh(); });
    overlay_ = new MotionOverlay(this);
    changes_ = model_.changed().subscribe([this](Change change) {
        switch (change) {
            case Change::state: {
                // Closing with keyboard focus inside, when it does not go back to the moon,
                // leaves it nowhere: hiding the column would otherwise hand it to the next
                // control on Home.
                QWidget* focus = QApplication::focusWidget();
                if (!model_.isOpen() && focus && isAncestorOf(focus)) focus->clearFocus();
                break;
            }
            case Change::clock:
                refreshReadout();
                break;
            case Change::motionStart:
                motionStarts(model_.startingMotion());
                break;
            case Change::motion:
                motionFrame();
                break;
        }
    });
    model_.setReduceMotion(reduceMotionOf(this));
    refresh();
}

double LauncherColumn::widthFactor() const {
    return lumivex::launcher::widthFactor(paneWidth_);
}

void LauncherColumn::setWidths(double columnWidth, double paneWidth) {
    columnWidth_ = columnWidth;
    paneWidth_ = paneWidth;
    setFixedWidth(static_cast<int>(columnWidth));
    start_->setButtonStyle(
        PrimeButtonStyle{ButtonSize::standard, std::min(columnWidth, 300.0), 46.0});
    refresh();
}

QWidget* LauncherColumn::startButton() const {
    return start_;
}

EditableNumber* LauncherColumn::number(LauncherNumber n) const {
    return numbers_[static_cast<std::size_t>(n)];
}

// ---- Building ----

void LauncherColumn::buildHeading(QVBoxLayout* column) {
    heading_ = new HeadingBox(this);
    heading_->setOpenRules([this] { model_.openRules(); });
    auto* heading = heading_;
    auto* stack = new QVBoxLayout(heading);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The symbol sits on the name's baseline: its box is raised by the name's descent.
    iconBox_ = new QWidget(heading);
    auto* iconStack = new QVBoxLayout(iconBox_);
    iconStack->setContentsMargins(0, 0, 0, 0);
    icon_ = new ModeIcon(iconBox_);
    iconStack->addWidget(icon_);
    name_ = plainLabel(heading);
    name_->setObjectName(QStringLiteral("ax.launcher.heading"));
    row->addWidget(iconBox_, 0, Qt::AlignBottom);
    row->addWidget(name_, 1, Qt::AlignBottom);
    stack->addLayout(row);

    contract_ = new QLabel(heading);
    contract_->setTextFormat(Qt::RichText);
    contract_->setWordWrap(true);
    contract_->setOpenExternalLinks(false);
    contract_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    contract_->setAttribute(Qt::WA_Hover);
    contract_->installEventFilter(this);
    SkyHalo::give(contract_);
    connect(contract_, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == qs(LauncherModel::kRulesLink)) model_.openRules();
    });
    stack->addWidget(contract_);
    column->addWidget(heading);
}

void LauncherColumn::buildIdle(QVBoxLayout* column) {
    idle_ = new QWidget(this);
    auto* stack = new QVBoxLayout(idle_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const auto texts = model_.texts();

    // The other modes.
    stack->addSpacing(36);
    auto* modes = new QWidget(idle_);
    modes->setAccessibleName(qs(texts.modesLabel));
    modeList_ = new QVBoxLayout(modes);
    modeList_->setContentsMargins(0, 0, 0, 0);
    modeList_->setSpacing(0);
    // The more menu, 6 points above and below.
    moreBox_ = new QWidget(modes);
    auto* moreStack = new QVBoxLayout(moreBox_);
    moreStack->setContentsMargins(0, 6, 0, 6);
    more_ = new QToolButton(moreBox_);
    moreStack->addWidget(more_);
    more_->setObjectName(QStringLiteral("ax.launcher.more"));
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setAutoRaise(true);
    more_->setCursor(Qt::PointingHandCursor);
    more_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    more_->setAccessibleDescription(qs(texts.moreHint));
    more_->setMenu(new QMenu(more_));
    more_->setAttribute(Qt::WA_Hover);
    more_->installEventFilter(this);
    editModes_ = new QuietLink(
        qs(texts.editModes), [this] { model_.openRules(); }, modes);
    editModes_->setObjectName(QStringLiteral("ax.launcher.editModes"));
    editModes_->setAccessibleDescription(qs(texts.editModesHint));
    stack->addWidget(modes);

    // The structure sentence, its bar and the length line.
    stack->addSpacing(56);
    sentence_ = new QHBoxLayout;
    sentence_->setContentsMargins(0, 0, 0, 0);
    sentence_->setSpacing(0);
    for (const auto n : lumivex::launcher::kAllLauncherNumbers) {
        auto& m = model_.sentence();
        EditableNumber::Binding b;
        b.value = [&m, n] { return m.value(n); };
        b.typing = [&m, n] { return m.editing() == n; };
        b.lit = [&m, n] { return m.isLit(n); };
        b.draft = [&m] { return qs(m.draft()); };
        b.setDraft = [&m](const QString& t) { m.setDraft(t.toStdString()); };
        b.beginTyping = [&m, n] { m.beginEditing(n); };
        b.commit = [&m] { m.commitDraft(); };
        b.focusLost = [&m, n] { m.draftFocusLost(n); };
        b.cancel = [&m] { m.cancelEditing(); };
        b.step = [&m, n](int d) { m.stepNumber(n, d); };
        b.scrub = [&m, n](double t) { m.scrub(n, t); };
        b.endScrub = [&m] { m.endScrub(); };
        b.hovered = [&m, n](bool on) {
            if (on) {
                m.setHoveredNumber(n);
            } else {
                m.leaveNumber(n);
            }
        };
        b.focused = [&m, n](bool on) {
            if (on) {
                m.setFocusedNumber(n);
            } else if (m.focusedNumber() == n) {
                m.setFocusedNumber(std::nullopt);
            }
        };
        EditableNumber::Options o;
        o.label = qs(lumivex::launcher::numberLabel(n, model_.localizer()));
        o.identifier = qs(lumivex::launcher::numberIdentifier(n, false));
        o.typingHint = qs(texts.typingHint);
        auto* field = new EditableNumber(std::move(b), std::move(o), idle_);
        field->hide();
        numbers_.push_back(field);
    }
    stack->addLayout(sentence_);
    stack->addSpacing(12);
    bar_ = new StructureBarView(idle_);
    stack->addWidget(bar_);
    stack->addSpacing(12);
    idleTimeRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    lengthLine_ = plainLabel(idle_);
    lengthLine_->setObjectName(QStringLiteral("ax.launcher.length"));
    hint_ = plainLabel(idle_);
    hint_->setFont(sans(13));
    idleTimeRow_->addWidget(lengthLine_, 0, Qt::AlignLeft);
    idleTimeRow_->addStretch(1);
    idleTimeRow_->addWidget(hint_, 0, Qt::AlignLeft);
    stack->addLayout(idleTimeRow_);

    // The task and its rule.
    stack->addSpacing(36);
    task_ = new QLineEdit(idle_);
    task_->setObjectName(QStringLiteral("ax.task"));
    task_->setFrame(false);
    task_->setFont(sans(15));
    task_->setPlaceholderText(qs(texts.taskPrompt));
    task_->setAccessibleName(qs(texts.taskLabel));
    task_->setAccessibleDescription(qs(texts.taskHint));
    task_->setAttribute(Qt::WA_MacShowFocusRect, false);
    task_->installEventFilter(this);
    SkyHalo::give(task_);
    connect(task_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setTask(text.toStdString()); });
    connect(task_, &QLineEdit::returnPressed, this, [this] { model_.startFromPage(); });
    stack->addWidget(task_);
    stack->addSpacing(6);
    taskRule_ = new QWidget(idle_);
    taskRule_->setFixedHeight(1);
    taskRule_->setAutoFillBackground(true);
    stack->addWidget(taskRule_);

    // A refusal, then Start.
    stack->addSpacing(8);
    message_ = plainLabel(idle_);
    message_->setObjectName(QStringLiteral("ax.launcher.message"));
    message_->setWordWrap(true);
    message_->setFont(sans(13));
    stack->addWidget(message_);
    stack->addSpacing(28);
    start_ = new PrimaryAction(
        qs(model_.startLabel()), [this] { model_.startFromPage(); }, std::min(columnWidth_, 300.0),
        idle_);
    start_->setObjectName(QStringLiteral("ax.startFocus"));
    stack->addWidget(start_, 0, Qt::AlignLeft);
    column->addWidget(idle_);
}

void LauncherColumn::buildReadout(QVBoxLayout* column) {
    readout_ = new QWidget(this);
    auto* stack = new QVBoxLayout(readout_);
    stack->setContentsMargins(0, 56, 0, 0);
    stack->setSpacing(12);
    readoutLead_ = new QWidget(readout_);
    auto* lead = new QHBoxLayout(readoutLead_);
    lead->setContentsMargins(0, 0, 0, 0);
    lead->setSpacing(0);
    head_ = plainLabel(readoutLead_);
    tail_ = plainLabel(readoutLead_);
    head_->setObjectName(QStringLiteral("ax.readout.head"));
    tail_->setObjectName(QStringLiteral("ax.readout.tail"));
    lead->addWidget(head_, 0, Qt::AlignBaseline);
    lead->addWidget(tail_, 0, Qt::AlignBaseline);
    ends_ = plainLabel(readout_);
    ends_->setObjectName(QStringLiteral("ax.readout.ends"));
    readoutTimeRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    readoutTimeRow_->addWidget(readoutLead_, 0, Qt::AlignLeft);
    readoutTimeRow_->addStretch(1);
    readoutTimeRow_->addWidget(ends_, 0, Qt::AlignLeft);
    stack->addLayout(readoutTimeRow_);
    runningBar_ = new StructureBarView(readout_);
    stack->addWidget(runningBar_);
    stack->addSpacing(2);
    readoutLinks_ = new RunningLinksRow(model_, RunningLinksRow::Page::launcher, readout_);
    stack->addWidget(readoutLinks_);
    column->addWidget(readout_);
}

// ---- Refreshing ----

void LauncherColumn::refresh() {
    model_.setReduceMotion(reduceMotionOf(this));
    const bool running = model_.engineState() != AppState::idle;
    refreshHeading();
    idle_->setVisible(!running);
    readout_->setVisible(running);
    if (running) {
        refreshReadout();
    } else {
        refreshModes();
        refreshSentence();
    }
}

void LauncherColumn::refreshHeading() {
    const double k = widthFactor();
    const auto& mode = model_.activeMode();
    icon_->setSymbol(qs(mode.icon));
    icon_->setColor(color(this, Theme::textPri));

    // One line, shrinking down to its floor to fit.
    const QString name = qs(model_.headingName());
    name_->setText(name);
    const double size = lumivex::launcher::headingSize(k);
    const double floor = size * lumivex::launcher::kHeadingShrinkFloor;
    const double available = std::max(columnWidth_ - 32, 1.0);
    double fitted = size;
    for (; fitted > floor; fitted -= 1) {
        QFont f = serif(fitted);
        if (QFontMetricsF(f).horizontalAdvance(name) <= available) break;
    }
    QFont font = serif(std::max(fitted, floor));
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.01 * designSize(font));
    name_->setFont(font);
    // A name on its way into the heading is drawn by the motion until it lands.
    setTextColor(name_, color(this, Theme::textPri, model_.nameMove() ? 0 : 1));
    const int descent = static_cast<int>(QFontMetricsF(font).descent());
    iconBox_->layout()->setContentsMargins(0, 0, 0, descent);

    const QString contract = qs(model_.contractText()).toHtmlEscaped();
    QString html = QStringLiteral("<span style=\"color:%1\">%2</span>")
                       .arg(cssColor(color(this, Theme::textSec)), contract);
    if (const auto link = model_.contractLink()) {
        // A link at every hour, as "Edit modes" is: the accent's ink and an underline, so by day
        // its dark teal is told from the grey words before it.
        // Under the pointer it lights up at night and deepens by day, as "Edit modes" does.
        const bool day = appearanceOf(this) == Theme::Appearance::light;
        const QColor linkColor = color(
            this, !contractLit_ ? Theme::moveCore : (day ? Theme::textPri : Theme::moveLight));
        html +=
            QStringLiteral(
                "&nbsp;<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
                .arg(qs(LauncherModel::kRulesLink), cssColor(linkColor), qs(*link).toHtmlEscaped());
    }
    contract_->setText(html);
    contract_->setFont(sans(15 + 2 * k));
    contract_->setToolTip(qs(model_.summary(mode)));

    heading_->setAccessibleTexts(qs(model_.headingAccessibleLabel()),
                                 qs(model_.headingAccessibleValue()), qs(model_.summary(mode)),
                                 qs(model_.texts().rulesAction));
}

void LauncherColumn::refreshModes() {
    const double k = widthFactor();
    const bool open = model_.isOpen();
    const auto rows = model_.modeRows();
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    if (ids != rowIDs_) {
        for (auto* row : rows_) row->deleteLater();
        rows_.clear();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto* view = new ModeRowView(model_, modeList_->parentWidget());
            modeList_->insertWidget(static_cast<int>(i), view);
            rows_.push_back(view);
        }
        rowIDs_ = ids;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows_[i]->setRow(rows[i], k);
        rows_[i]->setOperable(open);
        if (open && model_.focusedModeID() == rows[i].id && !rows_[i]->hasFocus()) {
            rows_[i]->setFocus(Qt::OtherFocusReason);
        }
    }

    // The more menu: every hidden mode by name, written as it is.
    const auto listing = model_.listing();
    const auto moreLabel = model_.moreLabel();
    if (modeList_->indexOf(moreBox_) < 0) {
        modeList_->addWidget(moreBox_, 0, Qt::AlignLeft);
        modeList_->addSpacing(8);
        modeList_->addWidget(editModes_, 0, Qt::AlignLeft);
    }
    moreBox_->setVisible(moreLabel.has_value());
    if (moreLabel) {
        more_->setText(literalTitle(*moreLabel));
        more_->setAccessibleName(qs(*moreLabel));
        more_->setFont(sans(15 + 2 * k));
        const bool lit = more_->underMouse();
        QPalette palette = more_->palette();
        palette.setColor(QPalette::ButtonText, color(this, lit ? Theme::textPri : Theme::textSec));
        more_->setPalette(palette);
        // Rebuilt only when the hidden modes change, so an open menu stays as it is.
        std::vector<std::array<std::string, 3>> hidden;
        for (const auto& mode : listing.hidden) hidden.push_back({mode.id, mode.name, mode.icon});
        if (hidden != menuModes_) {
            menuModes_ = hidden;
            auto* menu = more_->menu();
            menu->clear();
            const QColor symbolColor = menu->palette().color(QPalette::Text);
            for (const auto& [id, name, symbol] : hidden) {
                auto* action =
                    menu->addAction(ModeIcon::icon(qs(symbol), symbolColor), literalTitle(name));
                connect(action, &QAction::triggered, this,
                        [this, modeID = id] { model_.select(modeID); });
            }
        }
    }
    more_->setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
    editModes_->setOperable(open);
}

void LauncherColumn::refreshSentence() {
    const double k = widthFactor();
    const bool open = model_.isOpen();
    const auto pieces = model_.sentence().pieces();
    if (pieces != sentenceShape_) {
        for (auto* w : sentencePieces_) {
            sentence_->removeWidget(w);
            if (std::find(numbers_.begin(), numbers_.end(), w) == numbers_.end()) {
                w->deleteLater();
            } else {
                w->hide();
            }
        }
        sentencePieces_.clear();
        for (const auto& piece : pieces) {
            QWidget* w = nullptr;
            if (piece.number) {
                w = numbers_[static_cast<std::size_t>(*piece.number)];
            } else {
                auto* words = plainLabel(idle_);
                words->setText(qs(piece.words));
                words->setFont(sans(18));
                w = words;
            }
            sentence_->addWidget(w, 0, Qt::AlignBaseline);
            w->show();
            sentencePieces_.push_back(w);
        }
        sentence_->addStretch(1);
        sentenceShape_ = pieces;
    }
    for (auto* w : sentencePieces_) {
        if (auto* label = qobject_cast<QLabel*>(w))
            setTextColor(label, color(this, Theme::textSec));
    }
    for (auto* n : numbers_) {
        n->setOperable(open);
        n->refresh();
    }

    bar_->setBar(model_.sentence().structure(), model_.sentence().total(), std::nullopt);
    lengthLine_->setText(qs(model_.sentence().lengthLine()));
    lengthLine_->setFont(sans(14 + 2 * k, Theme::FontWeight::regular, true));
    setTextColor(lengthLine_, color(this, Theme::textSec));
    hint_->setText(qs(model_.sentence().hint()));
    setTextColor(hint_, color(this, Theme::textTer));
    fitTimeRow(idleTimeRow_, lengthLine_, hint_);

    if (task_->text().toStdString() != model_.task()) task_->setText(qs(model_.task()));
    setTextColor(task_, color(this, Theme::textPri));
    QPalette palette = task_->palette();
    palette.setColor(QPalette::PlaceholderText, color(this, Theme::textTer));
    palette.setColor(QPalette::Base, Qt::transparent);
    task_->setPalette(palette);
    QPalette rule = taskRule_->palette();
    rule.setColor(QPalette::Window,
                  color(this, task_->hasFocus() ? Theme::textPri : Theme::ruleStrong));
    taskRule_->setPalette(rule);

    const auto& message = model_.armingMessage();
    message_->setVisible(message.has_value());
    message_->setText(message ? qs(*message) : QString());
    setTextColor(message_, color(this, Theme::sandCore));
    start_->setText(qs(model_.startLabel()));
    start_->setAccessibleName(qs(model_.startLabel()));
}

void LauncherColumn::refreshReadout() {
    if (model_.engineState() == AppState::idle) return;
    const double k = widthFactor();
    const auto line = model_.readout().line();
    head_->setText(qs(line.head));
    head_->setFont(sans(14 + 2 * k, Theme::FontWeight::semibold, true));
    setTextColor(head_, color(this, Theme::textPri));
    tail_->setText(qs(line.tail));
    tail_->setFont(sans(14 + 2 * k, Theme::FontWeight::regular, true));
    setTextColor(tail_, color(this, Theme::textSec));
    ends_->setText(qs(line.ends));
    ends_->setFont(sans(13 + k, Theme::FontWeight::regular, true));
    setTextColor(ends_, color(this, Theme::textSec));
    fitTimeRow(readoutTimeRow_, readoutLead_, ends_);
    runningBar_->setBar(model_.readout().structure(), model_.readout().length(),
                        model_.readout().liveInterval());
    readoutLinks_->refresh();
}

// ---- Motion ----

MotionOverlay::Ink LauncherColumn::headingInk() const {
    const QFont font = name_->font();
    const QRectF rect(
        QPointF(name_->mapTo(this, QPoint(0, 0))),
        QSizeF(QFontMetricsF(font).horizontalAdvance(name_->text()), name_->height()));
    return {name_->text(), font, color(this, Theme::textPri), rect};
}

std::optional<MotionOverlay::Ink> LauncherColumn::rowInk(const std::string& modeID) const {
    if (!idle_->isVisible()) return std::nullopt;
    for (auto* row : rows_) {
        if (row->modeID() != modeID || !row->isVisible()) continue;
        const QRectF rect = row->nameRect().translated(QPointF(row->mapTo(this, QPoint(0, 0))));
        return MotionOverlay::Ink{qs(row->name()), row->nameFont(), row->nameColor(), rect};
    }
    return std::nullopt;
}

void LauncherColumn::motionStarts(LauncherModel::MotionKind kind) {
    if (kind == LauncherModel::MotionKind::nameMove) {
        headingBefore_ = headingInk();
        rowsBefore_.clear();
        for (auto* row : rows_) {
            if (auto ink = rowInk(row->modeID())) rowsBefore_.emplace(row->modeID(), *ink);
        }
        return;
    }
    // What the column is leaving, as it looks now, fades out over what comes.
    leaving_ = QPixmap();
    QWidget* leaving = idle_->isVisible() ? idle_ : readout_->isVisible() ? readout_ : nullptr;
    if (leaving && isVisible()) {
        leaving_ = leaving->grab();
        leavingAt_ = leaving->pos();
    }
}

void LauncherColumn::motionFrame() {
    overlay_->setGeometry(rect());
    overlay_->raise();

    // Names on their way.
    std::vector<MotionOverlay::Flight> flights;
    const auto& move = model_.nameMove();
    for (auto* row : rows_) row->setNameHidden(false);
    if (move) {
        const MotionOverlay::Ink heading = headingInk();
        const auto from = rowsBefore_.find(move->selected);
        if (move->travels && from != rowsBefore_.end()) {
            flights.push_back({from->second, heading});
        } else {
            if (headingBefore_) flights.push_back({headingBefore_, std::nullopt});
            flights.push_back({std::nullopt, heading});
        }
        // The name that left the heading travels down to its row.
        if (move->travels && headingBefore_) {
            if (auto to = rowInk(move->previous)) {
                flights.push_back({headingBefore_, to});
                for (auto* row : rows_) {
                    if (row->modeID() == move->previous) row->setNameHidden(true);
                }
            }
        }
    } else {
        headingBefore_.reset();
        rowsBefore_.clear();
        refreshHeading();
    }
    overlay_->setFlights(std::move(flights), model_.nameMoveProgress());

    // The content the column left, fading out while the new content fades in.
    const auto& change = model_.contentSwitch();
    QWidget* arriving = change ? (change->toReadout ? readout_ : idle_) : nullptr;
    if (change && !leaving_.isNull()) {
        const double p = model_.contentSwitchProgress();
        overlay_->setLeaving(leaving_, leavingAt_, 1 - p);
        if (!arriving_ || arriving->graphicsEffect() != arriving_) {
            arriving_ = new QGraphicsOpacityEffect(arriving);
            arriving->setGraphicsEffect(arriving_);
        }
        arriving_->setOpacity(p);
    } else {
        leaving_ = QPixmap();
        overlay_->setLeaving(QPixmap(), QPoint(), 0);
        for (QWidget* w : {idle_, readout_}) {
            if (w->graphicsEffect()) w->setGraphicsEffect(nullptr);
        }
        arriving_ = nullptr;
    }
}

void LauncherColumn::fitTimeRow(QBoxLayout* row, QWidget* lead, QWidget* ends) {
    // One line when the tail, at least 14 points and the end fit the column; else one over the
    // other.
    const int needed = lead->sizeHint().width() + 14 + ends->sizeHint().width();
    const bool oneLine = needed <= static_cast<int>(columnWidth_);
    row->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row->setSpacing(oneLine ? 14 : 4);
}

bool LauncherColumn::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == contract_ && (type == QEvent::Enter || type == QEvent::Leave)) {
        contractLit_ = type == QEvent::Enter;
        refreshHeading();
    } else if (watched == more_ && (type == QEvent::Enter || type == QEvent::Leave)) {
        QPalette palette = more_->palette();
        palette.setColor(QPalette::ButtonText,
                         color(this, type == QEvent::Enter ? Theme::textPri : Theme::textSec));
        more_->setPalette(palette);
    } else if (watched == task_ && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        QPalette rule = taskRule_->palette();
        rule.setColor(QPalette::Window,
                      color(this, type == QEvent::FocusIn ? Theme::textPri : Theme::ruleStrong));
        taskRule_->setPalette(rule);
    }
    return QWidget::eventFilter(watched, event);
}

void LauncherColumn::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            model_.moveCandidate(-1);
            event->accept();
            return;
        case Qt::Key_Down:
            model_.moveCandidate(1);
            event->accept();
            return;
        case Qt::Key_Escape:
            if (model_.escape()) {
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace lumivex::ui::launcher
