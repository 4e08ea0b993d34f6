#pragma once

#include <QObject>
#include <QString>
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
//                     text, its rectangle, font size, colour and how much of its ink is drawn
//   advance SECONDS   moves the application's clock forward
//   repaint           draws every window again at once (a test compares the screen before and
//                     after, so stale pixels left by a scroll show)
class TestHooks final : public QObject {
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

  private:
    TestHooks(Host host, QString folder, int fd, int keepOpen);
    void readRequests();
    void answer(const QString& number, const QByteArray& json);

    Host host_;
    QString folder_;
    int fd_;
    int keepOpen_;
    QByteArray pending_;
};

}  // namespace lumivex::app
