#include "lumivex/ui/launcher/LitFade.h"

#include <QWidget>
#include <cmath>

#include "lumivex/theme/Motion.h"
#include "lumivex/ui/look/Easing.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::launcher {

LitFade::LitFade(QWidget* owner) : QObject(owner), owner_(owner) {
    // The theme's highlight motion; Reduce Motion is handled in setLit.
    const Theme::Timing timing = Theme::Motion::highlight(false);
    animation_.setEasingCurve(toQEasingCurve(timing.curve));
    animation_.setDuration(static_cast<int>(std::lround(timing.duration * 1000)));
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
