#include "AppQuit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include "lumivex/classifier/accurate/EmbeddingClient.h"
#include "lumivex/platform/loop/ProcessEnding.h"

namespace lumivex::app {

AppQuit::AppQuit(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    // A logout, restart or shutdown ends the application at once.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { request(QuitReason::logout); });
}

AppQuit::~AppQuit() {
    if (dialog_) dialog_->done(QDialog::Rejected);
}

bool AppQuit::request(QuitReason reason) {
    if (quitting_) return true;
    if (dialog_) return false;  // already asking
    const bool go =
        env_.shell.quitGate().shouldTerminate(reason, [this](const std::string& summary) {
            QuitDialog dialog(summary, env_.localizer,
                              env_.appearance ? env_.appearance() : Theme::Appearance::dark,
                              env_.window ? env_.window() : nullptr);
            dialog_ = &dialog;
            const QuitAnswer answer = dialog.ask();
            dialog_ = nullptr;
            return answer;
        });
    if (go) terminate();
    return go;
}

void AppQuit::terminate() {
    quitting_ = true;
    // From here the display going away ends the app too, rather than starting it again.
    ProcessEnding::noteQuit();
    if (env_.ending) env_.ending();
    // Every embedding server this process started ends with it.
    EmbeddingClient::terminateLiveServers();
    QCoreApplication::quit();
}

}  // namespace lumivex::app
