#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>

#include "AppClock.h"

namespace lumivex::ui {
class QtMainLoop;
}

namespace lumivex::app {

// The test build's window into the running application, for the walk test that drives the app
// as a person does (tests/walk). Compiled into the application only with LUMIVEX_TEST_HOOKS
// (the release program has none of it), and then active only when
// LUMIVEX_TEST_HOOKS_DIR names a folder holding a FIFO named "control". Each request is a line
// "<number> <command> [argument]"; the answer is written atomically to "reply-<number>.json".
//   dump              every visible window and widget: class, name, global geometry, whether
//                     something drawn above covers it, and for the ones that show text: the
//                     text, its rectangle, font size, colour and how much of its ink is drawn.
//                     On X11 it is answered once every X event sent to the app before the
//                     request (a key the test pressed, a click) has been handled, so a look
//                     after an input shows what the input did.
//   advance SECONDS   moves the application's clock forward
//   repaint           draws every window again at once (a test compares the screen before and
//                     after, so stale pixels left by a scroll show)
class TestHooks final : public QObject, public QAbstractNativeEventFilter {
  public:
    struct Host {
        AppClock& clock;
        ui::QtMainLoop& loop;
    };

    // Null unless this is the test build and the folder is set.
    static std::unique_ptr<TestHooks> start(Host host);
    ~TestHooks() override;

    // The JSON of everything visible now (the "dump" answer).
    static QByteArray dump(TimeInterval clockOffset);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    TestHooks(Host host, QString folder, int fd, int keepOpen);
    void readRequests();
    void answer(const QString& number, const QByteArray& json);
    // Answers the dump once the X server has passed the app every event it sent before now.
    void dumpAfterPendingInput(const QString& number);
    void answerDumpsUpTo(std::uint32_t mark);

    struct WaitingDump {
        std::uint32_t mark;
        QString number;
    };

    Host host_;
    QString folder_;
    int fd_;
    int keepOpen_;
    QByteArray pending_;
    // The marks this process writes on the root window; each comes back as a property change
    // behind every event the server had queued for the app.
    std::uint32_t markAtom_ = 0;
    std::uint32_t root_ = 0;
    std::uint32_t lastMark_ = 0;
    std::uint32_t seenMarks_ = 0;
    std::deque<WaitingDump> waiting_;
};

}  // namespace lumivex::app
