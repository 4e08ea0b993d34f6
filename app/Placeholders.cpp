#include "Placeholders.h"

#include <QVBoxLayout>

#include "lumivex/model/FocusWording.h"
#include "lumivex/ui/platform/Observe.h"

namespace lumivex::app {

namespace {

QLabel* label(const QString& text, int pointSize, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont font = l->font();
    font.setPointSize(pointSize);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet("color: rgba(243, 240, 232, 0.92); background: transparent;");
    return l;
}

QVBoxLayout* column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(48, 48, 48, 64);
    layout->setSpacing(14);
    // Below the moon the sky places at the top of the window.
    layout->addStretch(3);
    return layout;
}

}  // namespace

HomePlaceholder::HomePlaceholder(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = column(this);
    status_ = label({}, 22, this);
    detail_ = label({}, 13, this);
    status_->setAccessibleName("ax.status");
    start_ = new QPushButton(QString::fromUtf8(context.localizer.text(
                                 "Start a Focus", "Focus menu: start the selected Focus.")),
                             this);
    end_ = new QPushButton(QString::fromUtf8(context.localizer.text(
                               "End Focus", "Focus menu: end the running Focus.")),
                           this);
    layout->addWidget(status_);
    layout->addWidget(detail_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(end_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(2);

    AppShell& shell = context.shell;
    connect(start_, &QPushButton::clicked, this, [&shell] { shell.quickStartFocus(); });
    connect(end_, &QPushButton::clicked, this, [&shell] { shell.endGuard(); });
    const auto& p = shell.published();
    ui::observe(this, context.loop, p.state, [this](const AppState&) { refresh(); });
    ui::observe(this, context.loop, p.interventionPhase,
                [this](const InterventionPhase&) { refresh(); });
    ui::observe(this, context.loop, p.lastLabel, [this](const std::string&) { refresh(); });
    ui::observe(this, context.loop, shell.guardLifecycle().endsAt(),
                [this](const std::optional<Date>&) { refresh(); });
    connect(&clock_, &QTimer::timeout, this, [this] { refresh(); });
    clock_.start(1000);
}

void HomePlaceholder::refresh() {
    AppShell& shell = context_.shell;
    const auto& p = shell.published();
    FocusWording wording;
    wording.state = p.state.get();
    wording.cycle = p.focusCycle.get();
    wording.pausedUntil = p.pausedUntil.get();
    wording.guardStartedAt = shell.guardLifecycle().startedAt().get();
    wording.guardEndsAt = shell.guardLifecycle().endsAt().get();
    wording.name = shell.intent().activeMode().name;
    wording.alwaysOn = shell.intent().alwaysOnLine();
    const Localizer& l = context_.localizer;
    std::string line = wording.restLine(l, context_.calendar);
    if (wording.state != AppState::idle) {
        line += std::string(FocusWording::kSeparator) +
                wording.clockText(context_.loop.now(),
                                  wording.guardStartedAt.value_or(context_.loop.now()));
    }
    status_->setText(QString::fromUtf8(line));
    std::string detail;
    if (const auto* choice = p.interventionPhase.get().choice()) {
        detail = l.format("A door is open: %@", "Home stand-in: the target of the open door.",
                          {Intent::displayName(choice->target.presentationLabel, l)});
    } else {
        detail = l.format(
            "Last seen: %@%@%@", "Home stand-in: the last application read and its verdict.",
            {p.lastApp.get(), std::string(FocusWording::kSeparator), p.lastLabel.get()});
    }
    detail_->setText(QString::fromUtf8(detail));
    const auto commands = shell.commands();
    start_->setEnabled(commands.startFocus);
    end_->setEnabled(commands.endFocus);
}

SettingsPlaceholder::SettingsPlaceholder(ViewContext& /*context*/, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Settings", this));
}

}  // namespace lumivex::app
