// A window for the desktop tests and benchmark: shows text (28 px unless told) under a given
// class and title, prints "ready <window id>" once it has been drawn, "key ctrl+w" for each
// Ctrl+W it gets (a browser's close-tab key), and stays until ended.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class TextWindow final : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier) {
            std::printf("key ctrl+w\n");
            std::fflush(stdout);
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (announced_) return;
        announced_ = true;
        QTimer::singleShot(0, this, [this] {
            std::printf("ready %llu\n", static_cast<unsigned long long>(winId()));
            std::fflush(stdout);
        });
    }

  private:
    bool announced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const char* className = "LumivexTestWindow";
    const char* title = "Test window";
    const char* text = "";
    int width = 720;
    int height = 320;
    int pixels = 28;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--class") == 0) className = argv[i + 1];
        if (std::strcmp(argv[i], "--title") == 0) title = argv[i + 1];
        if (std::strcmp(argv[i], "--text") == 0) text = argv[i + 1];
        if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        if (std::strcmp(argv[i], "--font") == 0) pixels = std::atoi(argv[i + 1]);
    }
    // Qt names the window's WM_CLASS after the application.
    QApplication::setApplicationName(QString::fromUtf8(className));
    QApplication app(argc, argv);
    TextWindow window(QString::fromUtf8(text));
    window.setWindowTitle(QString::fromUtf8(title));
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels > 0 ? pixels : 28);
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
