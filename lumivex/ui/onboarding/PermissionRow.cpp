#include "lumivex/ui/onboarding/PermissionRow.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "lumivex/ui/look/Easing.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingSymbol.h"

namespace lumivex::ui::onboarding {

namespace ob = lumivex::onboarding;

namespace {

QFont systemFont(double size, QFont::Weight weight = QFont::Normal) {
    QFont f = QWidget().font();
    f.setPointSizeF(size);
    f.setWeight(weight);
    return f;
}

void setInk(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

constexpr Theme::TimingCurve kEaseInOut{0.42, 0, 0.58, 1};
// The grant's settle.
constexpr Theme::TimingCurve kGrantCurve{0.22, 1, 0.36, 1};

constexpr int kGrantShift = 6;

}  // namespace

PermissionRow::PermissionRow(const ob::LetItSeeRow& row, bool opensSettings, Density density,
                             double grantDelay, std::function<void()> openSettings,
                             const Localizer& localizer, QWidget* parent)
    : QWidget(parent),
      row_(row),
      opensSettings_(opensSettings),
      density_(density),
      grantDelay_(grantDelay),
      openSettings_(std::move(openSettings)),
      localizer_(localizer) {
    const bool onboarding = density == Density::onboarding;
    // In Settings the rows take the window's type, as the model and browser rows beside them do:
    // names in its size, details half a point smaller.
    const auto settingsFont = [this](double smaller, QFont::Weight weight = QFont::Normal) {
        QFont f = font();
        if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() - smaller);
        f.setWeight(weight);
        return f;
    };
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(onboarding ? 18 : 8);
    layout->setContentsMargins(0, onboarding ? 18 : 0, 0, onboarding ? 18 : 0);

    const int symbolWidth = onboarding ? 30 : 22;
    symbol_ = new SymbolView({}, QSize(symbolWidth, onboarding ? 26 : 16), this);
    symbol_->setWeight(onboarding ? 1 : 0.8);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);
    name_->setWordWrap(true);
    name_->setFont(onboarding ? systemFont(16, QFont::DemiBold) : settingsFont(0));
    detail_ = new QLabel(this);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    detail_->setFont(onboarding ? systemFont(14) : settingsFont(0.5));
    texts->addWidget(name_);
    texts->addWidget(detail_);
    layout->addLayout(texts, 1);

    // The three forms of the status; one shows at a time.
    onBox_ = new QWidget(this);
    auto* onLayout = new QHBoxLayout(onBox_);
    onLayout->setContentsMargins(0, 0, kGrantShift, 0);
    onLayout->setSpacing(5);
    const int onSize = onboarding ? 15 : 13;
    onMark_ = new SymbolView("checkmark.circle.fill", QSize(onSize + 1, onSize + 1), onBox_);
    onText_ = new QLabel(onBox_);
    onText_->setFont(onboarding ? systemFont(15, QFont::DemiBold) : settingsFont(0));
    onLayout->addWidget(onMark_);
    onLayout->addWidget(onText_);
    layout->addWidget(onBox_, 0, Qt::AlignVCenter | Qt::AlignRight);

    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setMaximumWidth(250);
    status_->setFont(onboarding ? systemFont(13) : settingsFont(0));
    layout->addWidget(status_, 0, Qt::AlignVCenter | Qt::AlignRight);

    offBox_ = new QWidget(this);
    auto* offLayout = new QVBoxLayout(offBox_);
    offLayout->setContentsMargins(0, 0, 0, 0);
    offLayout->setSpacing(6);
    offText_ = new QLabel(offBox_);
    offText_->setFont(onboarding ? systemFont(13, QFont::Medium) : settingsFont(0, QFont::Medium));
    offText_->setAlignment(Qt::AlignRight);
    settingsButton_ = new LookButton(QString(), SecondaryButtonStyle(), offBox_);
    settingsButton_->setFixedHeight(30);
    connect(settingsButton_, &QAbstractButton::clicked, this, [this] {
        if (openSettings_) openSettings_();
    });
    offLayout->addWidget(offText_, 0, Qt::AlignRight);
    offLayout->addWidget(settingsButton_, 0, Qt::AlignRight);
    layout->addWidget(offBox_, 0, Qt::AlignVCenter | Qt::AlignRight);
    if (onboarding) {
        for (QLabel* text : {name_, detail_, onText_, status_, offText_}) SkyHalo::give(text);
    }

    present(false);
}

void PermissionRow::setRow(const ob::LetItSeeRow& row, bool opensSettings) {
    const bool statusChanged = row.status != row_.status || opensSettings != opensSettings_;
    row_ = row;
    opensSettings_ = opensSettings;
    present(statusChanged);
}

void PermissionRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) applyColors();
}

void PermissionRow::applyColors() {
    const auto appearance = appearanceOf(this);
    const QColor pri = resolve(Theme::textPri, appearance);
    const QColor sec = resolve(Theme::textSec, appearance);
    symbol_->setColor(density_ == Density::onboarding ? sec : pri);
    setInk(name_, pri);
    setInk(detail_, sec);
    setInk(status_, sec);
    setInk(offText_, sec);
    const QColor accent = resolve(Theme::moveCore, appearance);
    setInk(onText_, accent);
    onMark_->setColor(accent);
}

void PermissionRow::present(bool animated) {
    using Kind = ob::LetItSeeStatus::Kind;
    applyColors();
    symbol_->setSymbol(row_.permission == ob::LetItSeePermission::screenRecording
                           ? "macwindow"
                           : "text.viewfinder");
    name_->setText(QString::fromStdString(row_.name));
    detail_->setText(QString::fromStdString(row_.detail));
    QString spoken = QString::fromStdString(row_.name) + ", " + QString::fromStdString(row_.detail);

    const Form before = form_;
    if (row_.status.kind == Kind::off && opensSettings_) {
        form_ = Form::settingsButton;
    } else if (row_.status.kind == Kind::on) {
        form_ = Form::on;
    } else {
        form_ = Form::text;
    }
    const QString text = QString::fromStdString(ob::statusText(row_.status, localizer_));
    status_->setText(text);
    onText_->setText(text);
    offText_->setText(text);
    settingsButton_->setText(
        QString::fromStdString(ob::openSettingsTitle(row_.permission, localizer_)));
    // Short states keep one line; long reasons wrap within 250.
    status_->setMinimumWidth(
        std::min(250, int(std::ceil(QFontMetricsF(status_->font()).horizontalAdvance(text))) + 2));
    onBox_->setAccessibleName(QString::fromStdString(ob::grantedLabel(row_.name, localizer_)));
    onBox_->setVisible(form_ == Form::on);
    status_->setVisible(form_ == Form::text);
    offBox_->setVisible(form_ == Form::settingsButton);
    setAccessibleName(spoken + ", " +
                      (form_ == Form::on
                           ? QString::fromStdString(ob::grantedLabel(row_.name, localizer_))
                           : text));

    if (animated && (before != form_ || form_ == Form::text)) {
        if (form_ == Form::on) enter(onBox_, true);
        if (form_ == Form::text) enter(status_, false);
        if (form_ == Form::settingsButton) enter(offBox_, false);
    }
}

void PermissionRow::enter(QWidget* widget, bool grant) {
    if (entering_) entering_->stop();
    const bool reduce = reduceMotionOf(this);
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);

    auto* group = new QSequentialAnimationGroup(this);
    const double delay = grantDelay_ + (grant && !reduce ? 0.12 : 0);
    if (delay > 0) group->addPause(int(delay * 1000));
    auto* together = new QParallelAnimationGroup(group);
    auto* fade = new QPropertyAnimation(effect, "opacity", together);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    if (reduce) {
        fade->setDuration(grant ? 200 : 160);
    } else {
        fade->setDuration(grant ? 420 : 300);
        fade->setEasingCurve(toQEasingCurve(grant ? kGrantCurve : kEaseInOut));
    }
    together->addAnimation(fade);
    if (grant && !reduce) {
        // Slides in from a little to the right.
        auto* slide = new QVariantAnimation(together);
        slide->setStartValue(0);
        slide->setEndValue(kGrantShift);
        slide->setDuration(420);
        slide->setEasingCurve(toQEasingCurve(kGrantCurve));
        connect(slide, &QVariantAnimation::valueChanged, widget, [widget](const QVariant& v) {
            if (auto* l = widget->layout()) l->setContentsMargins(0, 0, v.toInt(), 0);
        });
        together->addAnimation(slide);
    }
    group->addAnimation(together);
    connect(group, &QAbstractAnimation::finished, widget,
            [widget] { widget->setGraphicsEffect(nullptr); });
    entering_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace lumivex::ui::onboarding
