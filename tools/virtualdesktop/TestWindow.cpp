// A window for the desktop tests and benchmark: shows text (28 px unless told) under a given
// class and title, prints "ready <window id>" once it has been drawn, "key ctrl+w" for each
// Ctrl+W it gets (a browser's close-tab key), and stays until ended.
//
// With "--tabs 'First|Second|…'" it is a small test browser: a tab bar over the front tab's
// page, the window titled after the front tab. Ctrl+W closes the front tab (printing
// "closed <title>") and the next one comes to the front; closing the last tab closes the window
// and ends the program ("quit"), as a browser does. On the accessibility bus its tab bar is a
// page tab list with one page tab per tab.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (isCloseTabKey(event)) {
            std::printf("key ctrl+w\n");
            std::fflush(stdout);
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (announced_) return;
        announced_ = true;
        announce(this);
    }

  private:
    bool announced_ = false;
};

class TestBrowser final : public QWidget {
  public:
    TestBrowser(const QStringList& tabs, const QFont& font) {
        auto* layout = new QVBoxLayout(this);
        bar_ = new QTabBar;
        bar_->setFocusPolicy(Qt::NoFocus);
        for (const auto& tab : tabs) bar_->addTab(tab);
        page_ = new QLabel;
        page_->setFont(font);
        page_->setAlignment(Qt::AlignCenter);
        layout->addWidget(bar_);
        layout->addWidget(page_, 1);
        setFocusPolicy(Qt::StrongFocus);
        QObject::connect(bar_, &QTabBar::currentChanged, this, [this] { showFront(); });
        showFront();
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
    }
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (announced_) return;
        announced_ = true;
        announce(this);
    }

  private:
    void showFront() {
        const QString title = bar_->tabText(bar_->currentIndex());
        page_->setText("The page of " + title);
        setWindowTitle(title);
    }

    QTabBar* bar_ = nullptr;
    QLabel* page_ = nullptr;
    bool announced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const char* className = "LumivexTestWindow";
    const char* title = "Test window";
    const char* text = "";
    const char* tabs = nullptr;
    int width = 720;
    int height = 320;
    int pixels = 28;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--class") == 0) className = argv[i + 1];
        if (std::strcmp(argv[i], "--title") == 0) title = argv[i + 1];
        if (std::strcmp(argv[i], "--text") == 0) text = argv[i + 1];
        if (std::strcmp(argv[i], "--tabs") == 0) tabs = argv[i + 1];
        if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        if (std::strcmp(argv[i], "--font") == 0) pixels = std::atoi(argv[i + 1]);
    }
    // Qt names the window's WM_CLASS after the application.
    QApplication::setApplicationName(QString::fromUtf8(className));
    QApplication app(argc, argv);
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels > 0 ? pixels : 28);
    if (tabs) {
        TestBrowser browser(QString::fromUtf8(tabs).split('|'), font);
        browser.resize(width, height);
        browser.show();
        return QApplication::exec();
    }
    TextWindow window(QString::fromUtf8(text));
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
    window.show();
    return QApplication::exec();
}
