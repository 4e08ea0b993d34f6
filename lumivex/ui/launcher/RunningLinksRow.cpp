#include "lumivex/ui/launcher/RunningLinksRow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <utility>

#include "lumivex/present/launcher/BoundaryMinutes.h"
#include "lumivex/ui/launcher/EditableNumber.h"
#include "lumivex/ui/launcher/LauncherLook.h"
#include "lumivex/ui/launcher/QuietLink.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/TabOrder.h"

namespace lumivex::ui::launcher {

using lumivex::launcher::RunningLink;
using lumivex::launcher::BoundaryMinutes::identifier;

RunningLinksRow::RunningLinksRow(lumivex::launcher::LauncherModel& model, Page page,
                                 QWidget* parent)
    : QWidget(parent), model_(model), page_(page) {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(22);
    refresh();
}

RunningLinksRow::Shape RunningLinksRow::shapeOf(const std::vector<RunningLink>& links) {
    Shape shape;
    for (const auto& l : links) {
        shape.emplace_back(static_cast<int>(l.action),
                           l.offer ? static_cast<int>(l.offer->kind) : -1);
    }
    return shape;
}

std::vector<QuietLink*> RunningLinksRow::links() const {
    std::vector<QuietLink*> out;
    for (const auto& e : entries_) out.push_back(e.link);
    return out;
}

std::vector<EditableNumber*> RunningLinksRow::numbers() const {
    std::vector<EditableNumber*> out;
    for (const auto& e : entries_) {
        if (e.number) out.push_back(e.number);
    }
    return out;
}

std::vector<QWidget*> RunningLinksRow::entryStops() const {
    // The row's own links and numbers only: links being deleted are children still.
    std::vector<QWidget*> stops;
    for (const auto& e : entries_) {
        for (QWidget* part : {static_cast<QWidget*>(e.link), static_cast<QWidget*>(e.number)}) {
            const auto inside = tabStops(part);
            stops.insert(stops.end(), inside.begin(), inside.end());
        }
    }
    return stops;
}

EditableNumber* RunningLinksRow::makeNumber(const FocusBoundaryOffer& offer) {
    auto& m = model_.boundary();
    const auto kind = offer.kind;
    EditableNumber::Binding b;
    b.value = [&m, offer] { return m.minutes(offer).value_or(0); };
    b.typing = [&m, kind] { return m.typing().editing == kind; };
    b.lit = [&m, kind] { return m.focusedOffer() == kind; };
    b.draft = [&m] { return qs(m.typing().typed); };
    b.setDraft = [&m](const QString& t) { m.setTyped(t.toStdString()); };
    b.beginTyping = [&m, offer] { m.beginEditing(offer); };
    b.commit = [&m, offer] { m.commitDraft(offer); };
    b.focusLost = [&m, offer] { m.fieldFocusLost(offer); };
    b.cancel = [&m] { m.cancelEditing(); };
    b.step = [&m, offer](int d) { m.stepMinutes(offer, d); };
    b.scrub = [&m, offer](double t) { m.scrub(offer, t); };
    b.endScrub = [&m] { m.endScrub(); };
    b.focused = [&m, kind](bool on) {
        if (on) {
            m.setFocusedOffer(kind);
        } else if (m.focusedOffer() == kind) {
            m.setFocusedOffer(std::nullopt);
        }
    };
    EditableNumber::Options o;
    o.pointSize = 14;
    o.inset = 5;
    o.cornerRadius = 5;
    o.fieldWidth = 34;
    o.label = qs(lumivex::launcher::BoundaryMinutes::label(kind, model_.localizer()));
    o.identifier = qs(identifier(kind, false));
    o.typingHint = qs(model_.texts().typingHint);
    return new EditableNumber(std::move(b), std::move(o), this);
}

void RunningLinksRow::rebuild(const std::vector<RunningLink>& links) {
    // The keyboard stays where it was in the row: Pause gives way to Resume in its place.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        const auto stops = entryStops();
        const auto at = std::find(stops.begin(), stops.end(), focused);
        if (at != stops.end()) refocusStop_ = int(at - stops.begin());
        focused->clearFocus();
    }
    // The old links stay children until they are deleted (the pressed one may still be in its
    // own key press): hidden and out of Tab's way, they can take neither the keyboard nor a click.
    const auto retire = [](QWidget* w) {
        if (!w) return;
        w->hide();
        w->setEnabled(false);
        w->deleteLater();
    };
    for (auto& e : entries_) {
        retire(e.link);
        retire(e.number);
    }
    entries_.clear();
    while (auto* item = layout_->takeAt(0)) {
        retire(item->widget());
        delete item;
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        Entry entry;
        entry.link = new QuietLink(QString(), [this, i] {
            if (i < current_.size()) model_.perform(current_[i]);
        });
        if (page_ == Page::closed && links[i].minutes && links[i].offer) {
            auto* group = new QWidget(this);
            auto* row = new QHBoxLayout(group);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            entry.link->setParent(group);
            row->addWidget(entry.link, 0, Qt::AlignVCenter);
            entry.number = makeNumber(*links[i].offer);
            entry.number->setParent(group);
            row->addWidget(entry.number, 0, Qt::AlignVCenter);
            auto* suffix = new QLabel(qs(model_.texts().minutesSuffix), group);
            suffix->setTextFormat(Qt::PlainText);
            suffix->setFont(sans(14));
            QPalette palette = suffix->palette();
            palette.setColor(QPalette::WindowText, color(this, Theme::textSec));
            suffix->setPalette(palette);
            SkyHalo::give(suffix);
            // The number says its minutes itself.
            AccessibleFacts::of(suffix).hidden();
            row->addWidget(suffix, 0, Qt::AlignVCenter);
            layout_->addWidget(group, 0, Qt::AlignVCenter);
        } else {
            entry.link->setParent(this);
            layout_->addWidget(entry.link, 0, Qt::AlignVCenter);
        }
        entries_.push_back(entry);
    }
    if (page_ == Page::launcher) layout_->addStretch(1);
}

void RunningLinksRow::refresh() {
    auto links =
        page_ == Page::launcher ? model_.readout().readoutLinks() : model_.readout().statusLinks();
    const Shape shape = shapeOf(links);
    if (shape != shape_ || entries_.size() != links.size()) {
        shape_ = shape;
        rebuild(links);
    }
    current_ = links;
    for (std::size_t i = 0; i < links.size(); ++i) {
        auto& e = entries_[i];
        const bool operable = model_.takesFocus(links[i]);
        e.link->setTitle(qs(links[i].title));
        e.link->setAccessibleName(qs(links[i].label));
        e.link->setObjectName(qs(links[i].identifier));
        e.link->setOperable(operable);
        e.link->show();
        if (e.number) {
            e.number->setOperable(operable);
            e.number->refresh();
        }
    }
    if (const int stop = std::exchange(refocusStop_, -1); stop >= 0 && isVisible()) {
        const auto stops = entryStops();
        if (!stops.empty())
            stops[std::min<std::size_t>(stop, stops.size() - 1)]->setFocus(Qt::TabFocusReason);
    }
}

}  // namespace lumivex::ui::launcher
