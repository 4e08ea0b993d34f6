// The sky, its fallback, the small moon and the shared controls.
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Catalogue.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/sky/HeroSkyMoonGlyph.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "lumivex/ui/sky/ProjectionTermPicker.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"

namespace lumivex::screenshots {
namespace {

const HeroSkyMoonState kMoon{0.62, true, false};

// A window with the sky behind its content; the content's layout fills it.
struct SkyWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ui::HeroSkyView* sky = nullptr;
    QWidget* content = nullptr;

    SkyWindow(const Shot& shot, ui::SkyInputs inputs) {
        ui::HeroSkyView::Options options;
        options.allowGl = shot.allowGl;
        sky = new ui::HeroSkyView(options, window.get());
        sky->setHourSource([hour = shot.hour] { return hour; });
        sky->setInputs(inputs);
        content = new QWidget(window.get());
        auto* fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(content);
        sky->lower();
        window->installEventFilter(new ResizeFollower(window.get(), sky));
    }

    // Keeps the sky as large as the window.
    class ResizeFollower final : public QObject {
      public:
        ResizeFollower(QObject* parent, QWidget* sky) : QObject(parent), sky_(sky) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize)
                sky_->setGeometry(static_cast<QWidget*>(watched)->rect());
            return false;
        }

      private:
        QWidget* sky_;
    };
};

std::unique_ptr<QWidget> sky(const Shot& shot, bool allowGl) {
    Shot s = shot;
    s.allowGl = s.allowGl && allowGl;
    ui::SkyInputs inputs;
    inputs.reading = kMoon;
    inputs.aureole = 0.6f;
    SkyWindow w(s, inputs);
    return std::move(w.window);
}

const Registration skyView("sky", [](const Shot& shot) { return sky(shot, true); });
const Registration fallbackView("sky-fallback", [](const Shot& shot) { return sky(shot, false); });

// The sky as Review pulls the moon back and projects its chart, with a panel sheltered.
const Registration review("sky-review", [](const Shot& shot) {
    ui::SkyInputs inputs;
    inputs.reading = kMoon;
    inputs.scene.pullBack = 1;
    SkyHologram hologram;
    hologram.pan = 0.5;
    hologram.nightsCounted = 0x3FFFFFFF;
    hologram.nightsMarked = 0x2AAAAAAA;
    for (int i = 0; i < 30; ++i) {
        const float total = float((i * 7) % 11 + (i % 4 == 0 ? 6 : 1));
        hologram.bars.push_back(Float4{total, total * 0.4f, total * 0.3f, 0});
    }
    hologram.hours = {1, 0, 0, 2, 5, 8, 6, 4, 7, 9, 3, 1};
    hologram.categories = {12, 7, 4, 2, 1};
    inputs.scene.hologram = hologram;
    inputs.shelters = {Rect{40, 40, 320, 120}};
    SkyWindow w(shot, inputs);
    return std::move(w.window);
});

const Registration controls("controls", [](const Shot& shot) {
    ui::SkyInputs inputs;
    inputs.reading = kMoon;
    inputs.open = 1;
    SkyWindow w(shot, inputs);
    auto* column = new QVBoxLayout(w.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    auto* panel = new QWidget;
    auto* grid = new QVBoxLayout(panel);
    grid->setSpacing(18);

    auto row = [&]() {
        auto* r = new QHBoxLayout;
        r->setSpacing(16);
        grid->addLayout(r);
        return r;
    };
    auto* first = row();
    first->addWidget(new ui::LookButton("Leave", ui::PrimeButtonStyle(ui::ButtonSize::notice)));
    first->addWidget(new ui::LookButton("Continue for 10 minutes",
                                        ui::SecondaryButtonStyle(ui::ButtonSize::notice)));
    first->addWidget(new ui::LookButton("Wrong call", ui::SecondaryButtonStyle()));
    first->addStretch(1);
    auto* second = row();
    second->addWidget(new ui::PrimaryAction(
        "Begin focus", [] {}, 200));
    auto* disabled = new ui::LookButton(
        "Start", ui::PrimeButtonStyle(ui::ButtonSize::standard, std::nullopt, std::nullopt, 200.0));
    disabled->setEnabled(false);
    second->addWidget(disabled);
    second->addWidget(new ui::LookButton("A title far too long for its button",
                                         ui::PrimeButtonStyle(ui::ButtonSize::standard, 160.0)));
    second->addStretch(1);
    auto* third = row();
    const QColor rest = shot.appearance == Theme::Appearance::dark ? QColor(222, 232, 237, 150)
                                                                   : QColor(9, 18, 27, 150);
    const QColor ink =
        shot.appearance == Theme::Appearance::dark ? QColor(255, 255, 255) : QColor(9, 18, 27);
    auto* picker = new ui::ProjectionTermPicker("Range", {"7 days", "30 days", "90 days"},
                                                {ink, rest, QColor(200, 225, 255)});
    picker->setSelection(1);
    third->addWidget(picker);
    third->addSpacing(40);
    third->addWidget(new ui::HeroSkyMoonGlyph(kMoon, 36, false));
    if (auto image = ui::moonGlyphImage(kMoon, HeroSky::look(shot.hour), 36, 2)) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap::fromImage(*image));
        third->addWidget(label);
    }
    third->addStretch(1);
    grid->setContentsMargins(420, 0, 40, 80);
    column->addWidget(panel);
    return std::move(w.window);
});

}  // namespace
}  // namespace lumivex::screenshots
