#include "lumivex/ui/door/DoorStage.h"

#include <QGuiApplication>
#include <QKeyEvent>

#ifdef LUMIVEX_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#include "lumivex/ui/door/DadiStageRoot.h"
#include "lumivex/ui/door/DoorCard.h"
#include "lumivex/ui/door/KeyableInterventionPanel.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {

QRect toQRect(const Rect& r) {
    return QRect(int(std::lround(r.minX())), int(std::lround(r.minY())),
                 int(std::lround(r.width())), int(std::lround(r.height())));
}

// `focus`: the widget of the panel that has the keyboard.
DoorKeyEvent doorKey(const QKeyEvent& event, const QWidget* focus) {
    DoorKeyEvent key;
    key.type = event.type() == QEvent::KeyPress     ? DoorKeyEvent::Type::keyDown
               : event.type() == QEvent::KeyRelease ? DoorKeyEvent::Type::keyUp
                                                    : DoorKeyEvent::Type::other;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
        event.text() == QStringLiteral("\r")) {
        key.key = DoorKeyEvent::Key::returnKey;
    } else if (event.key() == Qt::Key_Space) {
        key.key = DoorKeyEvent::Key::space;
    } else if (event.key() == Qt::Key_Escape) {
        key.key = DoorKeyEvent::Key::escape;
    }
    key.autoRepeat = event.isAutoRepeat();
    key.onStagePanel = true;  // the filter hands the door only its own panels' keys
    key.focus = doorControlOf(focus);
    // Return and the keypad's Enter are one key to the door.
    key.code = key.key == DoorKeyEvent::Key::returnKey ? int(Qt::Key_Return) : event.key();
    key.nativeCode = int(event.nativeScanCode());
    return key;
}

// Whether the key of X keycode `code` is down now, as the X server says: none off X.
std::optional<bool> xKeyDown(int code) {
#ifdef LUMIVEX_XCB
    if (code <= 0 || code > 255) return std::nullopt;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    xcb_query_keymap_reply_t* reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply) return std::nullopt;
    const bool down = (reply->keys[code / 8] >> (code % 8)) & 1;
    std::free(reply);
    return down;
#else
    (void)code;
    return std::nullopt;
#endif
}

// One stage window: the Qt panel and its root view.
class QtStagePanel final : public StagePanel {
  public:
    QtStagePanel(KeyableInterventionPanel* panel, DadiStageRoot* root)
        : panel_(panel), root_(root) {}
    ~QtStagePanel() override { tearDown(); }

    Rect frame() const override {
        if (!panel_) return {};
        const QRect g = panel_->geometry();
        return Rect(g.x(), g.y(), g.width(), g.height());
    }
    void setFrame(const Rect& frame) override {
        if (panel_) panel_->setGeometry(toQRect(frame));
    }
    void setJoinsAllSpaces(bool) override {}  // every window of this desktop shows on its screen
    void setEscapeHandler(std::function<void()> handler) override {
        if (panel_) panel_->setEscapeHandler(std::move(handler));
    }
    void setTakesMouse(bool takes) override {
        if (panel_) panel_->setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
    }
    void orderFront() override {
        if (!panel_) return;
        panel_->show();
        panel_->raise();
    }
    void makeKey() override {
        if (panel_) panel_->makeKey();
    }
    std::optional<bool> keyDown(int nativeCode) const override { return xKeyDown(nativeCode); }
    void tearDown() override {
        if (!panel_) return;
        panel_->setEscapeHandler({});
        panel_->setKeyMonitor({});
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }

    KeyableInterventionPanel* window() const { return panel_; }
    DadiStageRoot* root() const { return root_; }

  private:
    QPointer<KeyableInterventionPanel> panel_;
    QPointer<DadiStageRoot> root_;
};

}  // namespace

class DoorStage::Panels final : public StagePanelFactory {
  public:
    Panels(DoorStage& owner, DadiSkyBand sky) : owner_(owner), sky_(std::move(sky)) {}

    std::unique_ptr<StagePanel> makePanel(const ScreenInfo& screen,
                                          const DadiStageModel& model) override {
        auto* panel = new KeyableInterventionPanel;
        panel->setWindowTitle(QStringLiteral("Lumivex"));
        setAppearance(panel, Theme::Appearance::dark);
        panel->setGeometry(toQRect(screen.frame));
        auto& env = owner_.env_;
        auto* root = new DadiStageRoot(
            model, screen.id, sky_,
            [&env](bool, QWidget* parent) -> DadiStageContent* {
                return new DoorOverlayContent(env.presenter, env.localizer, env.loop, parent);
            },
            panel);
        root->setGeometry(panel->rect());
        panel->installEventFilter(new RootFollower(panel, root));
        panel->setKeyMonitor([&owner = owner_, panel](const QKeyEvent& event) {
            return owner.overlay_->handleKey(doorKey(event, panel->focusWidget()));
        });
        auto made = std::make_unique<QtStagePanel>(panel, root);
        made_.push_back(made.get());
        return made;
    }

    void setSky(DadiSkyBand sky) { sky_ = std::move(sky); }
    // The live panels, pruned of those torn down.
    std::vector<QtStagePanel*> live() const {
        std::vector<QtStagePanel*> panels;
        for (std::size_t i = 0; i < owner_.stage_->panelCount(); ++i) {
            panels.push_back(static_cast<QtStagePanel*>(owner_.stage_->panel(i)));
        }
        return panels;
    }

  private:
    // Keeps the root as large as its panel.
    class RootFollower final : public QObject {
      public:
        RootFollower(QObject* parent, QWidget* root) : QObject(parent), root_(root) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                root_->setGeometry(static_cast<QWidget*>(watched)->rect());
            }
            return false;
        }

      private:
        QWidget* root_;
    };

    DoorStage& owner_;
    DadiSkyBand sky_;
    std::vector<QtStagePanel*> made_;
};

class DoorStage::Chip final : public DoorChipPanels {
  public:
    explicit Chip(DoorStage& owner) : owner_(owner) {}
    ~Chip() override { close(); }

    void show(const Rect& frame) override {
        close();
        auto& env = owner_.env_;
        window_ =
            new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        window_->setAttribute(Qt::WA_TranslucentBackground);
        window_->setWindowTitle(QStringLiteral("Lumivex"));
        new DoorCountdownChipView(env.presenter, env.localizer, env.loop, window_);
        window_->setGeometry(toQRect(frame));
        window_->show();
        window_->raise();
    }
    void close() override {
        if (!window_) return;
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
    bool shown() const override { return window_ != nullptr; }
    QWidget* window() const { return window_; }

  private:
    DoorStage& owner_;
    QPointer<QWidget> window_;
};

DoorStage::DoorStage(Environment environment, DadiSkyBand sky)
    : env_(environment),
      panels_(std::make_unique<Panels>(*this, std::move(sky))),
      chip_(std::make_unique<Chip>(*this)) {
    stage_ = std::make_unique<DadiWindowStage>(
        DadiWindowStage::Environment{env_.loop, env_.displays, env_.diagnostics, *panels_});
    overlay_ = std::make_unique<VeilDoorOverlay>(VeilDoorOverlay::Environment{
        env_.presenter, env_.engine, *stage_, *chip_, env_.loop, env_.workspace, env_.capture,
        env_.displays, env_.diagnostics});
}

DoorStage::~DoorStage() {
    overlay_.reset();
    stage_.reset();
}

void DoorStage::setSkyBand(DadiSkyBand sky) {
    panels_->setSky(std::move(sky));
}

std::vector<QWidget*> DoorStage::windows() const {
    std::vector<QWidget*> windows;
    for (auto* panel : panels_->live()) windows.push_back(panel->window());
    return windows;
}

DadiStageRoot* DoorStage::root(std::size_t index) const {
    const auto panels = panels_->live();
    return index < panels.size() ? panels[index]->root() : nullptr;
}

QWidget* DoorStage::chipWindow() const {
    return chip_->window();
}

}  // namespace lumivex::ui
