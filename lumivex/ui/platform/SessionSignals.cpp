#include "lumivex/ui/platform/SessionSignals.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace lumivex::ui {

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

SessionSignals::SessionSignals(Workspace& workspace, QObject* parent)
    : SessionSignals(workspace, QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                     parent) {}

SessionSignals::SessionSignals(Workspace& workspace, QDBusConnection system,
                               QDBusConnection session, QObject* parent)
    : QObject(parent), workspace_(workspace), system_(system), session_(session) {
    if (system_.isConnected()) {
        const bool sleep =
            system_.connect(kLogin, kLoginPath, kManager, QStringLiteral("PrepareForSleep"), this,
                            SLOT(prepareForSleep(bool)));
        const bool removed =
            system_.connect(kLogin, kLoginPath, kManager, QStringLiteral("SessionRemoved"), this,
                            SLOT(sessionRemoved(QDBusMessage)));
        sources_.push_back(sleep && removed ? "logind: sleep and session end"
                                            : "logind: could not listen for sleep");
        lookUpSession();
    } else {
        sources_.push_back("logind: no system bus (" + system_.lastError().message().toStdString() +
                           ")");
        QMetaObject::invokeMethod(this, &SessionSignals::sessionLookedUp, Qt::QueuedConnection);
    }
    if (session_.isConnected()) {
        // Any path: desktops publish the interface at "/org/freedesktop/ScreenSaver" or
        // "/ScreenSaver".
        const bool saver =
            session_.connect(kScreenSaver, QString(), kScreenSaver, QStringLiteral("ActiveChanged"),
                             this, SLOT(screenSaverActiveChanged(bool)));
        sources_.push_back(saver ? "screensaver: lock" : "screensaver: could not listen");
    } else {
        sources_.push_back("screensaver: no session bus");
    }
}

void SessionSignals::lookUpSession() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, "GetSessionByPID");
    call << static_cast<uint>(QCoreApplication::applicationPid());
    auto* watcher = new QDBusPendingCallWatcher(system_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    sources_.push_back("logind: no session for this process (" +
                                       reply.error().message().toStdString() + ")");
                } else {
                    sessionPath_ = reply.value().path();
                    const bool lock =
                        system_.connect(kLogin, sessionPath_, kSession, QStringLiteral("Lock"),
                                        this, SLOT(lockRequested()));
                    const bool unlock =
                        system_.connect(kLogin, sessionPath_, kSession, QStringLiteral("Unlock"),
                                        this, SLOT(unlockRequested()));
                    sources_.push_back(lock && unlock
                                           ? "logind: lock of " + sessionPath_.toStdString()
                                           : "logind: could not listen for lock");
                }
                Q_EMIT sessionLookedUp();
            });
}

void SessionSignals::prepareForSleep(bool start) {
    setAsleep(start);
}

void SessionSignals::lockRequested() {
    setLocked(true);
}

void SessionSignals::unlockRequested() {
    setLocked(false);
}

void SessionSignals::sessionRemoved(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (ended_ || sessionPath_.isEmpty() || arguments.size() != 2) return;
    if (arguments[1].value<QDBusObjectPath>().path() != sessionPath_) return;
    ended_ = true;
    workspace_.sessionWillEnd.emit();
}

void SessionSignals::screenSaverActiveChanged(bool active) {
    setLocked(active);
}

void SessionSignals::setAsleep(bool asleep) {
    if (asleep == asleep_) return;
    asleep_ = asleep;
    if (asleep) {
        workspace_.screensDidSleep.emit();
    } else {
        workspace_.screensDidWake.emit();
    }
}

void SessionSignals::setLocked(bool locked) {
    if (locked == locked_) return;
    locked_ = locked;
    if (locked) {
        workspace_.screenLocked.emit();
    } else {
        workspace_.screenUnlocked.emit();
    }
}

}  // namespace lumivex::ui
