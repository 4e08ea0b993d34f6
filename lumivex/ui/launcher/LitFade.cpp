#include "lumivex/ui/launcher/LitFade.h"

#include <QWidget>

#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::launcher {

namespace {
constexpr int kRowMotionMs = 120;
}  // namespace

LitFade::LitFade(QWidget* owner) : QObject(owner), owner_(owner) {
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    animation_.setDuration(kRowMotionMs);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        owner_->update();
    });
}

void LitFade::setLit(bool lit) {
    if (lit_ == lit) return;
    lit_ = lit;
    animation_.stop();
    if (reduceMotionOf(owner_) || !owner_->isVisible()) {
        progress_ = lit ? 1 : 0;
        owner_->update();
        return;
    }
    animation_.setStartValue(progress_);
    animation_.setEndValue(lit ? 1.0 : 0.0);
    animation_.start();
}

}  // namespace lumivex::ui::launcher
