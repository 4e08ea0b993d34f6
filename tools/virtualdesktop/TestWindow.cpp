// A window for the desktop tests and benchmark: shows text (28 px unless told) under a given
// class and title, prints "ready <window id>" once it has been drawn, "key ctrl+w" for each
// Ctrl+W it gets (a browser's close-tab key), and stays until ended.
//
// With "--tabs 'First|Second|…'" it is a small test browser: a tab bar over the front tab's
// page, the window titled after the front tab. Ctrl+W closes the front tab (printing
// "closed <title>") and the next one comes to the front; closing the last tab closes the window
// and ends the program ("quit"), as a browser does. On the accessibility bus its tab bar is a
// page tab list with one page tab per tab.
//
// With "--addresses 'https://a/|https://b/|…'" besides, each tab shows a web page at its address,
// and the window serves its accessible objects itself, as a browser does on the accessibility
// bus (Qt's own are off): the window (a frame named after its title), the tab list, and the
// document of every tab, background tabs listed first, with the address only the showing one
// answers. "--then 'Title|https://c/'" names a page the front tab goes to when the program gets
// SIGUSR1 (a page that moves on by itself); it prints "went <title>" then. "--uncounted" leaves
// the tab list out of what it serves, as a browser whose tabs the bus does not list.
//
// With "--window 'Title|https://d/'" besides, the test browser shows a second window of its own
// under that title before its first, as a browser with two windows does; where the browser serves
// its accessible objects, that window is a frame of its own there, showing the page at the
// address.
//
// With "--bare" besides, the documents it serves hold no text (an empty tree on the bus, as a
// browser's while it replaces a page's document), and an empty address gives none. With
// "--text-after SECONDS" the front tab's page shows its text only that many seconds after the
// window is drawn, printing "text <milliseconds since the epoch>" as it does (a page whose text
// comes after its title). "--text" gives the pages' text instead of "The page of <title>".
//
// With "--keys" the plain window also prints "key space" for every Space it gets, repeats
// included: a game in front, which must not be sent keys meant for something else. With
// "--behind" the plain window is mapped without taking the keyboard (the window manager leaves
// the active window as it was), so a test decides when it comes to the front.
#include <atspi/atspi-constants.h>
#include <unistd.h>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/desktop/linux/atspi/AtspiBus.h"
#include "support/atspi/FakeApplication.h"

namespace {

void announce(QWidget* window) {
    QTimer::singleShot(0, window, [window] {
        std::printf("ready %llu\n", static_cast<unsigned long long>(window->winId()));
        std::fflush(stdout);
    });
}

bool isCloseTabKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier;
}

class TextWindow final : public QLabel {
  public:
    using QLabel::QLabel;
    bool printsSpaces = false;
    bool announces = true;  // prints "ready <id>" once drawn

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (isCloseTabKey(event)) {
            std::printf("key ctrl+w\n");
            std::fflush(stdout);
        }
        if (printsSpaces && event->key() == Qt::Key_Space) {
            std::printf("key space\n");
            std::fflush(stdout);
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (announced_ || !announces) return;
        announced_ = true;
        announce(this);
    }

  private:
    bool announced_ = false;
};

std::uint64_t stateBits(std::initializer_list<AtspiStateType> states) {
    std::uint64_t bits = 0;
    for (const auto state : states) bits |= std::uint64_t{1} << state;
    return bits;
}

// The browser's accessible objects on the accessibility bus, kept as the window changes.
class AccessibleBrowser {
  public:
    // Empty when the bus cannot be reached.
    static std::unique_ptr<AccessibleBrowser> join(const std::string& className, bool counted,
                                                   bool bare) {
        const std::string address = lumivex::atspi::accessibilityBusAddress(2000, nullptr);
        if (address.empty()) return nullptr;
        auto browser =
            std::unique_ptr<AccessibleBrowser>(new AccessibleBrowser(address, counted, className));
        browser->bare_ = bare;
        if (!browser->application_.connected()) return nullptr;
        browser->application_.add(
            kRoot, {.role = ATSPI_ROLE_APPLICATION, .children = {kFrame}, .name = className});
        return browser;
    }
    // Registers with the bus's registry once the objects are in place.
    bool announce() { return application_.registerWithRegistry(); }

    // The browser's second window: a frame of its own with one page.
    void addWindow(const std::string& title, const std::string& address) {
        secondTitle_ = title;
        const std::string document = std::string(kSecondFrame) + "/document";
        application_.add(document, {.role = ATSPI_ROLE_DOCUMENT_WEB,
                                    .children = {document + "/text"},
                                    .name = title,
                                    .states = stateBits({ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE}),
                                    .address = address});
        application_.add(document + "/text",
                         {.role = ATSPI_ROLE_PARAGRAPH, .text = "The page of " + title});
        addSecondFrame();
        application_.add(kRoot, {.role = ATSPI_ROLE_APPLICATION,
                                 .children = {kFrame, kSecondFrame},
                                 .name = className_});
    }

    struct Tab {
        std::string title;
        std::string address;
    };
    void show(const std::string& windowTitle, const std::vector<Tab>& tabs, int front) {
        std::vector<std::string> tabPaths, documents, behind;
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            const std::string tab = "/browser/tab/" + std::to_string(i);
            const std::string document = "/browser/document/" + std::to_string(i);
            const std::string paragraph = document + "/text";
            const bool showing = static_cast<int>(i) == front;
            tabPaths.push_back(tab);
            (showing ? documents : behind).push_back(document);
            application_.add(
                tab, {.role = ATSPI_ROLE_PAGE_TAB,
                      .name = tabs[i].title,
                      .states = showing ? stateBits({ATSPI_STATE_SELECTED, ATSPI_STATE_SHOWING})
                                        : stateBits({ATSPI_STATE_SHOWING})});
            application_.add(
                document,
                {.role = ATSPI_ROLE_DOCUMENT_WEB,
                 .children = bare_ ? std::vector<std::string>{} : std::vector{paragraph},
                 .name = tabs[i].title,
                 .states = showing ? stateBits({ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE}) : 0,
                 .address = tabs[i].address});
            application_.add(
                paragraph, {.role = ATSPI_ROLE_PARAGRAPH, .text = "The page of " + tabs[i].title});
        }
        // A browser lists the documents of the tabs behind too.
        behind.insert(behind.end(), documents.begin(), documents.end());
        std::vector<std::string> frameChildren;
        if (counted_) frameChildren.push_back(kTabList);
        frameChildren.insert(frameChildren.end(), behind.begin(), behind.end());
        application_.add(kTabList, {.role = ATSPI_ROLE_PAGE_TAB_LIST,
                                    .children = tabPaths,
                                    .states = stateBits({ATSPI_STATE_SHOWING})});
        frameChildren_ = std::move(frameChildren);
        windowTitle_ = windowTitle;
        addFrame();
    }

    // Which of the two windows is active, as a browser with two windows tells the bus (a frame
    // alone is always active).
    void setActive(bool first, bool second) {
        active_ = first;
        secondActive_ = second;
        addFrame();
        if (!secondTitle_.empty()) addSecondFrame();
    }

  private:
    static constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";
    static constexpr const char* kFrame = "/browser/frame";
    static constexpr const char* kTabList = "/browser/tabs";
    static constexpr const char* kSecondFrame = "/browser/second";

    AccessibleBrowser(const std::string& address, bool counted, std::string className)
        : application_(address), counted_(counted), className_(std::move(className)) {}

    static std::uint64_t frameStates(bool active) {
        return active ? stateBits({ATSPI_STATE_ACTIVE, ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE})
                      : stateBits({ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE});
    }
    void addFrame() {
        application_.add(kFrame, {.role = ATSPI_ROLE_FRAME,
                                  .children = frameChildren_,
                                  .name = windowTitle_,
                                  .states = frameStates(active_)});
    }
    void addSecondFrame() {
        application_.add(kSecondFrame, {.role = ATSPI_ROLE_FRAME,
                                        .children = {std::string(kSecondFrame) + "/document"},
                                        .name = secondTitle_,
                                        .states = frameStates(secondActive_)});
    }

    lumivex::testing::FakeApplication application_;
    bool counted_ = true;
    bool bare_ = false;  // documents without text
    std::string className_;
    std::vector<std::string> frameChildren_;
    std::string windowTitle_;
    bool active_ = true;
    std::string secondTitle_;  // empty: no second window
    bool secondActive_ = false;
};

// SIGUSR1, carried to the event loop through a pipe.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

class TestBrowser final : public QWidget {
  public:
    TestBrowser(const QStringList& tabs, const QStringList& addresses,
                std::optional<AccessibleBrowser::Tab> then, const QFont& font,
                std::unique_ptr<AccessibleBrowser> accessible, int textAfterMs = -1,
                QString text = {})
        : then_(std::move(then)),
          accessible_(std::move(accessible)),
          textAfterMs_(textAfterMs),
          text_(std::move(text)) {
        auto* layout = new QVBoxLayout(this);
        bar_ = new QTabBar;
        bar_->setFocusPolicy(Qt::NoFocus);
        for (int i = 0; i < tabs.size(); ++i) {
            bar_->addTab(tabs[i]);
            bar_->setTabData(i, i < addresses.size() ? addresses[i] : QString());
        }
        page_ = new QLabel;
        page_->setFont(font);
        page_->setAlignment(Qt::AlignCenter);
        layout->addWidget(bar_);
        layout->addWidget(page_, 1);
        setFocusPolicy(Qt::StrongFocus);
        QObject::connect(bar_, &QTabBar::currentChanged, this, [this] { showFront(); });
        showFront();
        if (then_ && ::pipe(signalPipe) == 0) {
            auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
            QObject::connect(notifier, &QSocketNotifier::activated, this, [this] {
                char byte = 0;
                if (::read(signalPipe[0], &byte, 1) == 1) goOn();
            });
            std::signal(SIGUSR1, onSignal);
        }
        if (accessible_) accessible_->announce();
    }

    void setActiveWindows(bool first, bool second) {
        if (accessible_) accessible_->setActive(first, second);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!isCloseTabKey(event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        std::printf("key ctrl+w\nclosed %s\n", bar_->tabText(bar_->currentIndex()).toUtf8().data());
        if (bar_->count() <= 1) {
            std::printf("quit\n");
            std::fflush(stdout);
            QApplication::quit();
            return;
        }
        std::fflush(stdout);
        bar_->removeTab(bar_->currentIndex());
        showFront();
    }
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (announced_) return;
        announced_ = true;
        announce(this);
        if (textAfterMs_ < 0) return;
        QTimer::singleShot(textAfterMs_, this, [this] {
            textShown_ = true;
            showFront();
            page_->repaint();
            std::printf("text %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
        });
    }

  private:
    void showFront() {
        const QString title = bar_->tabText(bar_->currentIndex());
        const bool withText = textAfterMs_ < 0 || textShown_;
        const QString text = text_.isEmpty() ? "The page of " + title : text_;
        page_->setText(withText ? text : QString());
        setWindowTitle(title);
        if (!accessible_) return;
        std::vector<AccessibleBrowser::Tab> tabs;
        for (int i = 0; i < bar_->count(); ++i) {
            tabs.push_back(
                {bar_->tabText(i).toStdString(), bar_->tabData(i).toString().toStdString()});
        }
        accessible_->show(title.toStdString(), tabs, bar_->currentIndex());
    }

    // The front tab goes to the next page.
    void goOn() {
        if (!then_) return;
        const int front = bar_->currentIndex();
        bar_->setTabText(front, QString::fromStdString(then_->title));
        bar_->setTabData(front, QString::fromStdString(then_->address));
        showFront();
        std::printf("went %s\n", then_->title.c_str());
        std::fflush(stdout);
    }

    std::optional<AccessibleBrowser::Tab> then_;
    std::unique_ptr<AccessibleBrowser> accessible_;
    QTabBar* bar_ = nullptr;
    QLabel* page_ = nullptr;
    bool announced_ = false;
    int textAfterMs_ = -1;  // none
    bool textShown_ = false;
    QString text_;  // the page's text; "The page of <title>" when empty
};

}  // namespace

int main(int argc, char** argv) {
    const char* className = "LumivexTestWindow";
    const char* title = "Test window";
    const char* text = "";
    const char* tabs = nullptr;
    const char* addresses = nullptr;
    const char* then = nullptr;
    const char* secondWindow = nullptr;
    int width = 720;
    int height = 320;
    int pixels = 28;
    bool counted = true;
    bool keys = false;
    bool bare = false;
    bool behind = false;
    double textAfter = -1;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        const auto is = [name](const char* option) { return std::strcmp(name, option) == 0; };
        if (is("--uncounted")) {
            counted = false;
            continue;
        }
        if (is("--keys")) {
            keys = true;
            continue;
        }
        if (is("--behind")) {
            behind = true;
            continue;
        }
        if (is("--bare")) {
            bare = true;
            continue;
        }
        if (i + 1 >= argc) break;
        const char* value = argv[++i];
        if (is("--class")) className = value;
        if (is("--title")) title = value;
        if (is("--text")) text = value;
        if (is("--tabs")) tabs = value;
        if (is("--addresses")) addresses = value;
        if (is("--then")) then = value;
        if (is("--window")) secondWindow = value;
        if (is("--size")) std::sscanf(value, "%dx%d", &width, &height);
        if (is("--font")) pixels = std::atoi(value);
        if (is("--text-after")) textAfter = std::atof(value);
    }
    // Qt names the window's WM_CLASS after the application.
    QApplication::setApplicationName(QString::fromUtf8(className));
    // A browser with pages serves its accessible objects itself.
    std::unique_ptr<AccessibleBrowser> accessible;
    if (tabs && addresses) {
        qputenv("QT_ACCESSIBILITY", "0");
        accessible = AccessibleBrowser::join(className, counted, bare);
        if (!accessible) {
            std::fprintf(stderr, "the accessibility bus cannot be reached\n");
            return 1;
        }
    }
    QApplication app(argc, argv);
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels > 0 ? pixels : 28);
    if (tabs) {
        std::optional<AccessibleBrowser::Tab> next;
        if (then) {
            const auto parts = QString::fromUtf8(then).split('|');
            next =
                AccessibleBrowser::Tab{parts.value(0).toStdString(), parts.value(1).toStdString()};
        }
        // The second window first: the browser's own comes up over it, in front.
        std::unique_ptr<TextWindow> second;
        if (secondWindow) {
            const auto parts = QString::fromUtf8(secondWindow).split('|');
            second = std::make_unique<TextWindow>(QStringLiteral("The page of ") + parts.value(0));
            second->announces = false;
            second->setWindowTitle(parts.value(0));
            if (accessible && parts.size() > 1) {
                accessible->addWindow(parts.value(0).toStdString(), parts.value(1).toStdString());
            }
            second->setFont(font);
            second->setAlignment(Qt::AlignCenter);
            second->resize(width, height);
            second->show();
        }
        TestBrowser browser(QString::fromUtf8(tabs).split('|'),
                            addresses ? QString::fromUtf8(addresses).split('|') : QStringList(),
                            std::move(next), font, std::move(accessible),
                            textAfter >= 0 ? static_cast<int>(textAfter * 1000) : -1,
                            QString::fromUtf8(text));
        browser.resize(width, height);
        browser.show();
        if (second) {
            // With two windows, the bus tells which of them is active, as a browser's does.
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &browser,
                             [&browser, &second](QWindow* focus) {
                                 browser.setActiveWindows(focus && focus == browser.windowHandle(),
                                                          focus && focus == second->windowHandle());
                             });
        }
        return QApplication::exec();
    }
    TextWindow window(QString::fromUtf8(text));
    window.printsSpaces = keys;
    window.setWindowTitle(QString::fromUtf8(title));
    window.setFont(font);
    window.setAlignment(Qt::AlignCenter);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    window.setWordWrap(true);
    window.setMargin(24);
    window.resize(width, height);
    // Shown with a user time of 0, which the window manager takes as "do not focus".
    if (behind) window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    return QApplication::exec();
}
