// Renders views into PNG files for people to look at:
//     lumivex-screenshots --out /tmp/shots [--size 1440x900] [--hour 12] [--appearance auto]
//                         [--reduce-motion] [--no-gl] [--list] [view ...]
// Run it under a virtual X server (xvfb-run) to see the GL sky as a person would; with the
// offscreen platform it shows the fallback. Files are named <view>-<width>x<height>-h<hour>.png.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLWidget>
#include <QPointer>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "lumivex/theme/HeroSky.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/rules/RulesView.h"
#include "lumivex/ui/sky/HeroSkyGlSurface.h"

using namespace lumivex;

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: lumivex-screenshots --out DIR [--size WxH] [--hour H] "
                 "[--appearance auto|light|dark] [--reduce-motion] [--no-gl] [--list] [view ...]\n",
                 why);
    return 2;
}

// Lets Qt lay out, paint and draw GL frames.
void settle(int passes) {
    for (int i = 0; i < passes; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (QOpenGLWidget* gl :
             QApplication::topLevelWidgets().isEmpty()
                 ? QList<QOpenGLWidget*>{}
                 : QApplication::topLevelWidgets().first()->findChildren<QOpenGLWidget*>()) {
            gl->update();
        }
    }
}

// The GL skies draw on threads of their own: each waits for its renderer (a software one takes
// a while to build the program) and then draws the frame the picture shows, here.
void drawSkies() {
    // The surface has no meta-object of its own: found by its C++ type.
    QList<QPointer<ui::HeroSkyGlSurface>> skies;
    // The door's sky stands in a window of its own: every sky of the application.
    for (QWidget* child : QApplication::allWidgets()) {
        if (auto* sky = dynamic_cast<ui::HeroSkyGlSurface*>(child)) skies.append(sky);
    }
    for (const QPointer<ui::HeroSkyGlSurface>& sky : skies) {
        const QDeadlineTimer limit(60000);
        while (sky && sky->isVisible() && !sky->hasRenderer() && !limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (sky && sky->drawNow()) QCoreApplication::processEvents();
    }
    // Rules' still moon is drawn on a thread of its own too.
    QList<QPointer<ui::rules::RulesView>> panes;
    for (QWidget* child : QApplication::allWidgets()) {
        if (auto* rules = dynamic_cast<ui::rules::RulesView*>(child)) panes.append(rules);
    }
    for (const QPointer<ui::rules::RulesView>& rules : panes) {
        const QDeadlineTimer limit(60000);
        while (rules && rules->moonArriving() && !limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
}

bool insideSource(const QString& dir) {
    const QString source = QDir(QString::fromUtf8(LUMIVEX_SOURCE_DIR)).canonicalPath();
    const QString target = QFileInfo(dir).absoluteFilePath();
    return !source.isEmpty() && (target == source || target.startsWith(source + "/"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    screenshots::Shot shot;
    QString out;
    bool autoAppearance = true;
    bool list = false;
    std::vector<std::string> names;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--out") {
            out = next();
        } else if (a == "--size") {
            const QStringList wh = next().split('x');
            bool okW = false, okH = false;
            if (wh.size() == 2) shot.size = QSize(wh[0].toInt(&okW), wh[1].toInt(&okH));
            if (!okW || !okH || shot.size.width() < 16 || shot.size.height() < 16 ||
                shot.size.width() > 8192 || shot.size.height() > 8192)
                return usage("--size takes WIDTHxHEIGHT between 16 and 8192");
        } else if (a == "--hour") {
            bool ok = false;
            shot.hour = next().toDouble(&ok);
            if (!ok) return usage("--hour takes a number");
        } else if (a == "--appearance") {
            const QString v = next();
            autoAppearance = v == "auto";
            if (v == "light")
                shot.appearance = Theme::Appearance::light;
            else if (v == "dark")
                shot.appearance = Theme::Appearance::dark;
            else if (!autoAppearance)
                return usage("--appearance takes auto, light or dark");
        } else if (a == "--reduce-motion") {
            shot.reduceMotion = true;
        } else if (a == "--no-gl") {
            shot.allowGl = false;
        } else if (a == "--list") {
            list = true;
        } else if (a.startsWith("--")) {
            return usage("unknown option");
        } else {
            names.push_back(a.toStdString());
        }
    }
    if (list) {
        for (const auto& [name, make] : screenshots::catalogue()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (out.isEmpty()) return usage("--out is required");
    if (insideSource(out)) return usage("--out must lie outside the repository");
    if (!QDir().mkpath(out)) return usage("cannot create the --out folder");
    if (names.empty()) {
        for (const auto& [name, make] : screenshots::catalogue()) names.push_back(name);
    }
    // Home and Onboarding draw light when the sky is light; the screenshot follows that rule.
    if (autoAppearance) {
        shot.appearance = HeroSky::isLight(HeroSky::look(shot.hour)) ? Theme::Appearance::light
                                                                     : Theme::Appearance::dark;
    }
    ui::setAppearance(&app, shot.appearance);
    ui::setReduceMotion(&app, shot.reduceMotion);

    int failures = 0;
    for (const std::string& name : names) {
        const auto it = screenshots::catalogue().find(name);
        if (it == screenshots::catalogue().end()) {
            std::fprintf(stderr, "no view named %s (see --list)\n", name.c_str());
            ++failures;
            continue;
        }
        std::unique_ptr<QWidget> view = it->second(shot);
        view->setWindowFlag(Qt::FramelessWindowHint);
        view->resize(shot.size);
        view->show();
        settle(12);
        drawSkies();
        const QImage image = view->grab().toImage();
        const QString file = QString("%1/%2-%3x%4-h%5.png")
                                 .arg(out, QString::fromStdString(name))
                                 .arg(shot.size.width())
                                 .arg(shot.size.height())
                                 .arg(shot.hour);
        if (!image.save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        view.reset();
    }
    return failures ? 1 : 0;
}
