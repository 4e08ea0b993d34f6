// Sleep, lock and session end from a private bus standing in for the system and session buses:
// the test's emitter owns org.freedesktop.login1 and org.freedesktop.ScreenSaver on it.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "lumivex/platform/SimulatedWorkspace.h"
#include "lumivex/ui/platform/SessionSignals.h"
#include "ui/UiTestSupport.h"

namespace lumivex {
namespace {

const QString kOurSession = QStringLiteral("/org/freedesktop/login1/session/_31");

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A bus of the test's own, with no services to start.
class PrivateBus {
  public:
    PrivateBus() {
        const QString socket = dir_.filePath("bus");
        QFile config(dir_.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write(
            ("<busconfig><type>session</type><listen>unix:path=" + socket +
             "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
             "<allow own=\"*\"/></policy></busconfig>\n")
                .toUtf8());
        config.close();
        daemon_.start("/usr/bin/dbus-daemon", {"--nofork", "--config-file=" + config.fileName()});
        if (daemon_.waitForStarted(5000) && waitFor([&] { return QFileInfo::exists(socket); })) {
            address_ = "unix:path=" + socket;
        }
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

  private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

// Answers logind's question for this process's session.
class LoginManager final : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "GetSessionByPID") return false;
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kOurSession))));
        return true;
    }
};

class Emitter {
  public:
    explicit Emitter(const QString& address)
        : bus_(QDBusConnection::connectToBus(address, "lumivex-test-emitter")) {
        bus_.registerVirtualObject("/org/freedesktop/login1", &manager_);
        bus_.interface()->registerService("org.freedesktop.login1");
        bus_.interface()->registerService("org.freedesktop.ScreenSaver");
    }
    ~Emitter() { QDBusConnection::disconnectFromBus("lumivex-test-emitter"); }

    void send(const QString& path, const QString& interface, const QString& name,
              const QVariantList& arguments = {}) {
        auto signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        bus_.send(signal);
    }
    void sleep(bool start) {
        send("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
             {start});
    }
    void lock(const QString& session, bool locked) {
        send(session, "org.freedesktop.login1.Session", locked ? "Lock" : "Unlock");
    }
    void screenSaver(bool active) {
        send("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
             {active});
    }
    void removed(const QString& session) {
        send("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "SessionRemoved",
             {QString("1"), QVariant::fromValue(QDBusObjectPath(session))});
    }

  private:
    QDBusConnection bus_;
    LoginManager manager_;
};

TEST(SessionSignals, LogindAndTheScreensaverBecomeWorkspaceSignalsOnceEach) {
    ui::test::application();
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // The one bus stands in for both; the system bus is found through its variable.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    Emitter emitter(bus.address());

    SimulatedWorkspace workspace;
    std::vector<std::string> events;
    std::vector<Subscription> keep;
    const auto note = [&](const char* what) { return [&events, what] { events.push_back(what); }; };
    keep.push_back(workspace.screensDidSleep.subscribe(note("sleep")));
    keep.push_back(workspace.screensDidWake.subscribe(note("wake")));
    keep.push_back(workspace.screenLocked.subscribe(note("locked")));
    keep.push_back(workspace.screenUnlocked.subscribe(note("unlocked")));
    keep.push_back(workspace.sessionWillEnd.subscribe(note("end")));

    ui::SessionSignals signals(workspace);
    bool lookedUp = false;
    QObject::connect(&signals, &ui::SessionSignals::sessionLookedUp, [&] { lookedUp = true; });
    ASSERT_TRUE(waitFor([&] { return lookedUp; }));
    EXPECT_EQ(signals.sessionPath(), kOurSession);

    // logind and the screensaver reach us on different connections, whose messages may pass each
    // other: each step waits for its last effect before the next one starts.
    using Events = std::vector<std::string>;
    const auto reaches = [&](const Events& expected) {
        return waitFor([&] { return events.size() >= expected.size(); }) && events == expected;
    };
    const QString otherSession = "/org/freedesktop/login1/session/_32";
    emitter.sleep(true);
    emitter.sleep(true);  // told twice, emitted once
    emitter.sleep(false);
    emitter.lock(otherSession, true);  // another person's session
    emitter.lock(kOurSession, true);
    EXPECT_TRUE(reaches({"sleep", "wake", "locked"})) << ::testing::PrintToString(events);

    emitter.screenSaver(true);  // the same lock, seen by the screensaver
    emitter.screenSaver(false);
    EXPECT_TRUE(reaches({"sleep", "wake", "locked", "unlocked"}))
        << ::testing::PrintToString(events);

    emitter.lock(kOurSession, false);  // already unlocked
    emitter.removed(otherSession);
    emitter.removed(kOurSession);
    emitter.removed(kOurSession);
    emitter.sleep(true);  // the last word: everything before it has arrived
    EXPECT_TRUE(reaches({"sleep", "wake", "locked", "unlocked", "end", "sleep"}))
        << ::testing::PrintToString(events);
}

TEST(SessionSignals, WithoutBusesNothingIsEmittedAndTheReasonIsKept) {
    ui::test::application();
    SimulatedWorkspace workspace;
    int emitted = 0;
    std::vector<Subscription> keep;
    keep.push_back(workspace.screenLocked.subscribe([&] { ++emitted; }));
    const auto absent = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "absent");
    ui::SessionSignals signals(workspace, absent, absent);
    bool lookedUp = false;
    QObject::connect(&signals, &ui::SessionSignals::sessionLookedUp, [&] { lookedUp = true; });
    ASSERT_TRUE(waitFor([&] { return lookedUp; }));
    const auto sources = signals.sources();
    ASSERT_EQ(sources.size(), 2U);
    EXPECT_EQ(sources[0].rfind("logind: no system bus", 0), 0U) << sources[0];
    EXPECT_EQ(sources[1], "screensaver: no session bus");
    EXPECT_EQ(emitted, 0);
    QDBusConnection::disconnectFromBus("absent");
}

}  // namespace
}  // namespace lumivex
