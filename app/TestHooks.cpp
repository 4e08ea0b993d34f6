#include "TestHooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRectF>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStyle>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#ifdef LUMIVEX_XCB
#include <xcb/xcb.h>
#endif

#include "MainWindow.h"
#include "lumivex/theme/HeroSkyUniforms.h"
#include "lumivex/ui/door/SurfaceWidgets.h"
#include "lumivex/ui/onboarding/OnboardingChip.h"
#include "lumivex/ui/onboarding/OnboardingView.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "lumivex/ui/review/ReviewView.h"
#include "lumivex/ui/rules/RulesView.h"
#include "lumivex/ui/sky/HeroSkyGlSurface.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "lumivex/ui/sky/SkyClock.h"

namespace lumivex::app {

namespace {

QJsonArray box(const QRect& r) {
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

#ifdef LUMIVEX_XCB
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}
#endif

// How long a dump waits for its mark to come back before it is answered as things stand (a
// display that went away answers no mark).
constexpr int kMarkLimitMs = 15000;

QRect global(const QWidget* w, const QRect& local) {
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// The opacity a leaving view's picture is drawn with (MainWindow's hand-over), if `w` is one.
std::optional<double> leavingOpacity(const QWidget* w) {
    const QVariant value = w->property(MainWindow::kLeavingOpacityProperty);
    if (!value.isValid()) return std::nullopt;
    return std::clamp(value.toDouble(), 0.0, 1.0);
}

// How much of the widget the picture of a leaving view, fading out above it, still hides: 0 when
// none is over it, 1 while one is fully drawn over it.
double hiddenByLeaving(const QWidget* w) {
    double shown = 1;
    for (const QWidget* child = w; !child->isWindow() && child->parentWidget();
         child = child->parentWidget()) {
        const QObjectList& siblings = child->parentWidget()->children();
        // Siblings later in the list are drawn above it.
        for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (!above || !above->isVisible() || !above->geometry().intersects(child->geometry()))
                continue;
            if (const auto leaving = leavingOpacity(above)) shown *= 1 - *leaving;
        }
    }
    return 1 - shown;
}

// The opacity the widget is drawn with, through the opacity effects on it and its ancestors and
// under the picture of a view that leaves: a view that comes in is not seen before that picture
// has faded from over it.
double opacity(const QWidget* w) {
    double value = 1 - hiddenByLeaving(w);
    for (; w; w = w->parentWidget()) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect())) {
            if (effect->isEnabled()) value *= effect->opacity();
        }
        if (const auto leaving = leavingOpacity(w)) value *= *leaving;
    }
    return value;
}

// Whether `above` is drawn over `below`, neither holding the other: at the parent the two
// share, the child that leads to `above` comes later among its siblings.
bool drawnAbove(const QWidget* above, const QWidget* below) {
    for (const QWidget* a = above; a->parentWidget(); a = a->parentWidget()) {
        for (const QWidget* b = below; b->parentWidget(); b = b->parentWidget()) {
            if (a->parentWidget() != b->parentWidget()) continue;
            const QObjectList& siblings = a->parentWidget()->children();
            return siblings.indexOf(a) > siblings.indexOf(b);
        }
    }
    return false;
}

// Whether something else is drawn over the widget's centre: a panel or a popup over it. The
// point is asked of the window as the pointer asks it, so what lets the pointer through neither
// covers nor is found there; what is found then covers the widget only when it is drawn above
// it (a hint that lets clicks through to the line under it is not covered by that line).
bool covered(const QWidget* w) {
    const QWidget* window = w->window();
    if (window == w) return false;
    const QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
    return top && top != w && !w->isAncestorOf(top) && !top->isAncestorOf(w) && drawnAbove(top, w);
}

// The part of the widget its ancestors leave in sight (siblings drawn over it are not
// subtracted: what covers it shows on the picture).
QRect clipped(const QWidget* w) {
    QRect r = global(w, w->rect());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r = r.intersected(global(p, p->rect()));
        if (p->isWindow()) break;
    }
    return r;
}

QString plain(const QString& text, Qt::TextFormat format) {
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return text;
}

// Where a label's text lies, in the label's coordinates.
QRect labelTextRect(const QLabel* label, const QString& text) {
    QRect contents = label->contentsRect();
    const int margin = label->margin();
    contents.adjust(margin, margin, -margin, -margin);
    const Qt::Alignment align = label->alignment();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap()) document.setTextWidth(contents.width());
        const QSize size(static_cast<int>(document.idealWidth()),
                         static_cast<int>(document.size().height()));
        return QStyle::alignedRect(label->layoutDirection(), align, size.boundedTo(contents.size()),
                                   contents);
    }
    const int flags = static_cast<int>(align) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return QFontMetrics(label->font())
        .boundingRect(contents, flags, text)
        .intersected(label->rect());
}

// The colour rich text gives its first words, when it gives one: a label's palette does not
// say how its rich text is drawn.
QColor richInk(const QLabel* label) {
    if (!(label->textFormat() == Qt::RichText ||
          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))) {
        return {};
    }
    QTextDocument document;
    document.setHtml(label->text());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().trimmed().isEmpty()) continue;
            const QBrush brush = fragment.charFormat().foreground();
            return brush.style() == Qt::NoBrush ? QColor() : brush.color();
        }
    }
    return {};
}

QRect buttonTextRect(const QAbstractButton* button, const QString& text) {
    const QFontMetrics metrics(button->font());
    QRect area = button->rect();
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                              button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        area.setLeft(indicator);
        flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    }
    return metrics.boundingRect(area, flags, text).intersected(button->rect());
}

void addText(QJsonObject& entry, const QWidget* w, const QString& text, const QRect& local,
             QPalette::ColorRole role) {
    if (text.trimmed().isEmpty()) return;
    entry["text"] = text;
    entry["textRect"] = box(global(w, local));
    const QFontInfo info(w->font());
    entry["px"] = info.pixelSize();
    entry["bold"] = w->font().weight() >= QFont::DemiBold;
    entry["color"] = w->palette().color(role).name(QColor::HexArgb);
}

QJsonObject describe(QWidget* w) {
    QJsonObject entry;
    entry["class"] = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) entry["name"] = w->objectName();
    entry["rect"] = box(global(w, w->rect()));
    entry["visible"] = box(clipped(w));
    if (!w->isEnabled()) entry["enabled"] = false;
    if (w->hasFocus()) entry["focus"] = true;
    if (const double o = opacity(w); o < 0.999) entry["opacity"] = o;
    // A door's element that has yet to arrive (its entrance waits, then fades it in).
    if (const auto* entrance = dynamic_cast<const ui::DadiEntrance*>(w->graphicsEffect());
        entrance && !entrance->settled())
        entry["arriving"] = true;
    // A view that comes in while the one before it fades out over it.
    if (hiddenByLeaving(w) > 0) entry["arriving"] = true;
    // The sky before its first frame (its ground shows while the GL driver starts), while a
    // frame asked for is still being drawn (the screen holds the one before it), and while a
    // change of its layout settles (the moon on its way to a new place).
    if (const auto* sky = dynamic_cast<const ui::HeroSkyGlSurface*>(w);
        sky && (sky->framePending() ||
                sky->state().cadence().framesPerSecond == ui::SkyState::kSettlingFps))
        entry["arriving"] = true;
    // Which of the sky's frames the screen shows: two pictures of the same frame can be compared.
    if (const auto* sky = dynamic_cast<const ui::HeroSkyGlSurface*>(w))
        entry["skyFrame"] = double(sky->shownFrame());
    // Where the sky lays out the moon it draws, from what its host gives it.
    if (const auto* sky = dynamic_cast<const ui::HeroSkyView*>(w)) {
        const auto& in = sky->inputs();
        const Rect moon =
            HeroSky::frameMoonRect(in.moon, in.pane, Size{double(w->width()), double(w->height())},
                                   in.open, in.scene.pullBack);
        entry["moon"] = box(global(
            w, QRectF(moon.minX(), moon.minY(), moon.width(), moon.height()).toAlignedRect()));
    }
    // Rules while the still moon of its Always on header is drawn (its vector moon shows).
    if (const auto* rules = dynamic_cast<const ui::rules::RulesView*>(w);
        rules && rules->moonArriving())
        entry["arriving"] = true;
    // The first run while its moon travels, settles or wanes, a step comes in or the front goes.
    if (const auto* onboarding = dynamic_cast<const ui::onboarding::OnboardingView*>(w);
        onboarding && onboarding->moving())
        entry["arriving"] = true;
    if (covered(w)) entry["covered"] = true;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->pixmap().isNull()) {
            const QString text = plain(label->text(), label->textFormat());
            addText(entry, w, text, labelTextRect(label, text), label->foregroundRole());
            if (const QColor ink = richInk(label); ink.isValid() && entry.contains("text")) {
                entry["color"] = ink.name(QColor::HexArgb);
            }
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isCheckable()) entry["checked"] = button->isChecked();
        const bool plainButton =
            qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ? true : false;
        addText(entry, w, button->text(), buttonTextRect(button, button->text()),
                plainButton ? QPalette::WindowText : QPalette::ButtonText);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const bool placeholder = edit->text().isEmpty();
        const QString shown = placeholder ? edit->placeholderText() : edit->text();
        // The words' own box (with the field's inner margin), not the whole field: a wide field
        // over the sky is mostly sky.
        const QRect contents = edit->contentsRect().marginsRemoved(edit->textMargins());
        const QRect words =
            QFontMetrics(edit->font())
                .boundingRect(contents.adjusted(2, 0, -2, 0),
                              int(edit->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                              shown)
                .adjusted(-2, 0, 2, 0)
                .intersected(contents);
        addText(entry, w, shown, words.isEmpty() ? contents : words,
                placeholder ? QPalette::PlaceholderText : QPalette::Text);
        entry["value"] = edit->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        addText(entry, w, combo->currentText(), combo->rect().adjusted(6, 2, -24, -2),
                QPalette::ButtonText);
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        QJsonArray list;
        for (int i = 0; i < tabs->count(); ++i) {
            list.append(QJsonObject{{"text", tabs->tabText(i)},
                                    {"rect", box(global(w, tabs->tabRect(i)))},
                                    {"current", i == tabs->currentIndex()}});
        }
        entry["tabs"] = list;
    } else if (auto* plainEdit = qobject_cast<QPlainTextEdit*>(w)) {
        entry["value"] = plainEdit->toPlainText();
    }
    // How much of the text's ink is drawn: its colour's alpha through the widget's opacity. A
    // text in a fully transparent ink is not shown (Home's moon line while its hover hint stands
    // in its place, and the hint the rest of the time).
    if (entry.contains("text")) {
        const double ink = QColor::fromString(entry["color"].toString()).alphaF() * opacity(w);
        if (ink < 0.999) entry["ink"] = ink;
    }
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
        const QString name = a->text(QAccessible::Name);
        if (!name.isEmpty() && name != entry.value("text").toString()) entry["accessible"] = name;
        const QString value = a->text(QAccessible::Value);
        if (!value.isEmpty() && !entry.contains("value")) entry["value"] = value;
    }
    return entry;
}

// A paint device that draws nothing and keeps the words painted on it: each run of text with
// its box (in the device's coordinates), font and ink.
class WordRecorder final : public QPaintDevice {
  public:
    struct Words {
        QString text;
        QRectF box;
        QFont font;
        QColor ink;
    };

    explicit WordRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<Words>& words() const { return engine_.words; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            default:
                return 0;
        }
    }

  private:
    class Engine final : public QPaintEngine {
      public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const QPainter* p = painter();
            if (!p || item.text().trimmed().isEmpty()) return;
            const QRectF local(at.x(), at.y() - item.ascent(), item.width(),
                               item.ascent() + item.descent());
            QColor ink = p->pen().color();
            ink.setAlphaF(ink.alphaF() * p->opacity());
            words.push_back({item.text(), p->deviceTransform().mapRect(local), item.font(), ink});
        }
        Type type() const override { return User; }
        std::vector<Words> words;
    };
    QSize size_;
    mutable Engine engine_;
};

// The words a widget paints itself (Review's figures and captions, the onboarding's tiles), each
// run as an entry of its own, for the checks a label's text gets.
void addPaintedWords(QWidget* w, QJsonArray& into) {
    const bool paintsWords =
        dynamic_cast<ui::ReviewView*>(w) || dynamic_cast<ui::onboarding::OnboardingChip*>(w);
    if (!paintsWords || w->size().isEmpty()) return;
    WordRecorder recorder(w->size());
    w->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect inside = clipped(w);
    const double shown = opacity(w);
    for (const auto& words : recorder.words()) {
        const QRect local = words.box.toAlignedRect();
        const QRect at = global(w, local).intersected(inside);
        if (at.isEmpty()) continue;
        QJsonObject entry;
        entry["class"] = QStringLiteral("PaintedWords");
        entry["rect"] = box(at);
        entry["visible"] = box(at);
        entry["text"] = words.text;
        entry["textRect"] = box(at);
        entry["px"] = QFontInfo(words.font).pixelSize();
        entry["bold"] = words.font.weight() >= QFont::DemiBold;
        entry["color"] = words.ink.name(QColor::HexArgb);
        if (const double ink = words.ink.alphaF() * shown; ink < 0.999) entry["ink"] = ink;
        into.append(entry);
    }
}

void collect(QWidget* w, QJsonArray& into) {
    for (QObject* child : w->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || !widget->isVisible() || widget->isWindow()) continue;
        if (clipped(widget).isEmpty()) continue;
        into.append(describe(widget));
        addPaintedWords(widget, into);
        collect(widget, into);
    }
}

}  // namespace

QByteArray TestHooks::dump(TimeInterval clockOffset) {
    QJsonArray windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        QJsonObject window = describe(top);
        window["title"] = top->windowTitle();
        window["windowId"] = static_cast<double>(top->winId());
        window["active"] = top->isActiveWindow();
        window["popup"] = top->windowType() == Qt::Popup;
        QJsonArray widgets;
        collect(top, widgets);
        window["widgets"] = widgets;
        windows.append(window);
    }
    QJsonObject root;
    root["windows"] = windows;
    root["clockOffset"] = clockOffset;
    if (QWidget* focus = QApplication::focusWidget()) {
        root["focus"] =
            QString::fromLatin1(focus->metaObject()->className()) + "#" + focus->objectName();
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::unique_ptr<TestHooks> TestHooks::start(Host host) {
#ifdef LUMIVEX_TEST_HOOKS
    const char* folder = std::getenv("LUMIVEX_TEST_HOOKS_DIR");
    if (!folder || !*folder) return nullptr;
    const QString control = QDir(QString::fromLocal8Bit(folder)).filePath("control");
    const QByteArray path = control.toLocal8Bit();
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISFIFO(info.st_mode)) return nullptr;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // A writer of our own keeps the FIFO from reading as ended between the test's requests.
    const int keep = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return std::unique_ptr<TestHooks>(
        new TestHooks(std::move(host), QString::fromLocal8Bit(folder), fd, keep));
#else
    static_cast<void>(host);
    return nullptr;
#endif
}

TestHooks::TestHooks(Host host, QString folder, int fd, int keepOpen)
    : host_(std::move(host)), folder_(std::move(folder)), fd_(fd), keepOpen_(keepOpen) {
    auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { readRequests(); });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TestHooks::~TestHooks() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    ::close(fd_);
    if (keepOpen_ >= 0) ::close(keepOpen_);
}

void TestHooks::readRequests() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        pending_.append(buffer, static_cast<int>(n));
    }
    for (int end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QList<QByteArray> words = pending_.left(end).trimmed().split(' ');
        pending_.remove(0, end + 1);
        if (words.size() < 2) continue;
        const QString number = QString::fromLatin1(words[0]);
        const QByteArray& command = words[1];
        if (command == "dump") {
            dumpAfterPendingInput(number);
        } else if (command == "advance" && words.size() == 3) {
            bool ok = false;
            const double seconds = words[2].toDouble(&ok);
            if (ok && seconds > 0 && seconds < 86400) {
                host_.clock.advance(seconds);
                host_.loop.recheck();
            }
            answer(number, QJsonDocument(QJsonObject{{"clockOffset", host_.clock.offset()}})
                               .toJson(QJsonDocument::Compact));
        } else if (command == "sky" && words.size() == 3) {
            // The sky's clock takes at most half a second a step.
            bool ok = false;
            const double seconds = words[2].toDouble(&ok);
            if (ok && seconds > 0 && seconds < 3600) {
                auto& sky = ui::SkyClock::shared();
                sky.dropLastTick();
                for (double t = 0; t <= seconds; t += 0.5) sky.tick(t);
                sky.dropLastTick();
                // Every sky draws a frame at the moved time (the last one shown was drawn at the
                // old); until it is on the screen, the sky reads as arriving.
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (!top->isVisible()) continue;
                    // The surface has no meta-object of its own: found by its C++ type.
                    for (QWidget* child : top->findChildren<QWidget*>()) {
                        if (auto* surface = dynamic_cast<ui::HeroSkyGlSurface*>(child)) {
                            surface->redraw();
                        }
                    }
                    top->update();
                }
            }
            answer(number, QJsonDocument(QJsonObject{{"skyTime", ui::SkyClock::shared().skyTime()}})
                               .toJson(QJsonDocument::Compact));
        } else if (command == "repaint") {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible()) top->repaint();
            }
            answer(number, "{}");
        } else {
            answer(number, "{\"error\":\"unknown request\"}");
        }
    }
}

// The test's input goes to the X server, and from there to the app with whatever else the server
// sends it; a request on the FIFO may be read before it. The X server hands each client its
// events in order, so a property the app changes comes back to it behind every event queued for
// it until then: the dump waits for that change, then for what those events started.
void TestHooks::dumpAfterPendingInput(const QString& number) {
#ifdef LUMIVEX_XCB
    xcb_connection_t* connection = x11Connection();
    if (connection && markAtom_ == 0) {
        const QByteArray name = "_LUMIVEX_TEST_HOOKS_MARK_" + QByteArray::number(::getpid());
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        if (atom) markAtom_ = atom->atom;
        std::free(atom);
        // The app hears of its screen's root window's properties (Qt asks for them).
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        root_ = screen ? screen->root : 0;
    }
    if (connection && markAtom_ != 0 && root_ != 0) {
        const std::uint32_t mark = ++lastMark_;
        waiting_.push_back({mark, number});
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root_, markAtom_, XCB_ATOM_CARDINAL,
                            32, 1, &mark);
        xcb_flush(connection);
        QTimer::singleShot(kMarkLimitMs, this, [this, mark] { answerDumpsUpTo(mark); });
        return;
    }
#endif
    answer(number, dump(host_.clock.offset()));
}

bool TestHooks::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef LUMIVEX_XCB
    if (markAtom_ == 0 || eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->atom != markAtom_ || change->window != root_) return false;
    // Each mark written comes back once, in the order they were written. The events before it
    // are being handed to their windows in this same pass; the answer follows them.
    const std::uint32_t mark = ++seenMarks_;
    QMetaObject::invokeMethod(
        this,
        [this, mark] {
            QCoreApplication::processEvents();
            answerDumpsUpTo(mark);
        },
        Qt::QueuedConnection);
    return true;
#else
    static_cast<void>(eventType);
    static_cast<void>(message);
    return false;
#endif
}

void TestHooks::answerDumpsUpTo(std::uint32_t mark) {
    while (!waiting_.empty() && waiting_.front().mark <= mark) {
        const QString number = waiting_.front().number;
        waiting_.pop_front();
        answer(number, dump(host_.clock.offset()));
    }
}

void TestHooks::answer(const QString& number, const QByteArray& json) {
    QSaveFile file(QDir(folder_).filePath("reply-" + number + ".json"));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(json);
    file.commit();
}

}  // namespace lumivex::app
