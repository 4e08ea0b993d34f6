// A window with a heading-like label, a paragraph, a filled line edit, a password field and a
// long text area, activated as soon as it shows. Started by the accessibility tests with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so that it joins the accessibility bus.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString title = "Lumivex test window";
    int labels = 0;  // --labels N: that many more short labels, for a window of a typical size
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--title") == 0) title = QString::fromUtf8(argv[i + 1]);
        if (std::strcmp(argv[i], "--labels") == 0) labels = std::atoi(argv[i + 1]);
    }

    QWidget window;
    window.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Quarterly report on river water quality"));
    layout->addWidget(new QLabel("Sampling stations along the river showed lower nitrate levels."));
    auto* field = new QLineEdit("Notes about dissolved oxygen");
    layout->addWidget(field);
    auto* secret = new QLineEdit("hunter2-never-read");
    secret->setEchoMode(QLineEdit::Password);
    layout->addWidget(secret);
    // A typical window has the labels without the long appendix (which alone fills the reader's
    // character limit).
    if (labels == 0) {
        auto* area = new QPlainTextEdit;
        QString longText;
        for (int i = 0; i < 400; ++i) {
            longText += QString("line %1 of the long appendix text. ").arg(i);
        }
        area->setPlainText(longText);
        layout->addWidget(area);
    }
    for (int i = 0; i < labels; ++i) {
        layout->addWidget(new QLabel(QString("Measurement %1 of the station log").arg(i)));
    }
    window.resize(640, 480);
    window.show();
    window.activateWindow();
    window.raise();
    QTimer::singleShot(0, [] {
        std::printf("atspiwindow: shown\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
