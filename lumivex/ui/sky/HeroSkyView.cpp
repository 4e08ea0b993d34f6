#include "lumivex/ui/sky/HeroSkyView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

#include "lumivex/platform/UserDefaults.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/sky/HeroSkyFallback.h"
#include "lumivex/ui/sky/HeroSkyGlSurface.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"

namespace lumivex::ui {

namespace {

// The sky is decoration: assistive technology skips it and everything drawn inside it.
class HiddenSky final : public QAccessibleWidget {
  public:
    explicit HiddenSky(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* hiddenSkyFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("lumivex::ui::HeroSkyView") && object && object->isWidgetType())
        return new HiddenSky(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

HeroSkyView::HeroSkyView(QWidget* parent) : HeroSkyView(Options{}, parent) {}

HeroSkyView::HeroSkyView(Options options, QWidget* parent) : QWidget(parent) {
    static const bool factoryInstalled = (QAccessible::installFactory(hiddenSkyFactory), true);
    (void)factoryInstalled;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (options.heroSkyEnabled && options.allowGl && SkyGlRenderer::available()) {
        const Clock& media = options.media ? *options.media : SystemClock::shared();
        gl_ = new HeroSkyGlSurface(
            [this] {
                return HeroSky::skyLook(hour_ ? hour_() : localHour(), inputs_.scene.pullBack);
            },
            media, this);
    } else {
        fallback_ = new HeroSkyFallback(this);
    }
    pushAll();
}

bool HeroSkyView::heroSkyEnabled(const UserDefaults& defaults) {
    return defaults.boolean("beta.heroSky").value_or(true);
}

void HeroSkyView::setInputs(const SkyInputs& inputs) {
    inputs_ = inputs;
    pushAll();
}

void HeroSkyView::setHourSource(HourSource hour) {
    hour_ = std::move(hour);
    if (fallback_) fallback_->setHourSource(hour_);
    if (gl_) gl_->update();
}

void HeroSkyView::pushAll() {
    if (gl_) {
        gl_->setGeometry(rect());
        gl_->push(inputs_, reduceMotionOf(this));
    }
    if (fallback_) {
        fallback_->setGeometry(rect());
        fallback_->push(inputs_);
    }
}

void HeroSkyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pushAll();
}

void HeroSkyView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::ParentChange)
        pushAll();
    QWidget::changeEvent(event);
}

}  // namespace lumivex::ui
