#include "AppScreenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

namespace lumivex::app {

AppScreenshots::AppScreenshots(std::string folder, std::function<QWidget*()> window)
    : folder_(std::move(folder)), window_(std::move(window)) {}

void AppScreenshots::announce() const {
    QDir().mkpath(QString::fromStdString(folder_));
    std::printf("lumivex: screenshots in %s\n", folder_.c_str());
    std::fflush(stdout);
}

void AppScreenshots::take(const QString& name, bool wholeScreen) const {
    QPixmap picture;
    if (wholeScreen && QGuiApplication::primaryScreen()) {
        picture = QGuiApplication::primaryScreen()->grabWindow(0);
    }
    QWidget* window = window_ ? window_() : nullptr;
    if (picture.isNull() && window) picture = window->grab();
    const QString path = QDir(QString::fromStdString(folder_)).filePath(name + ".png");
    if (!picture.isNull() && picture.save(path)) {
        std::printf("lumivex: saved %s\n", path.toUtf8().data());
        std::fflush(stdout);
    }
}

}  // namespace lumivex::app
