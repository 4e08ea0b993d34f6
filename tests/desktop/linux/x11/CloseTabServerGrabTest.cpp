// The close-tab key's last check and the key are one step on the X server: another client that
// moves the focus or grabs the keyboard just after the check is held back until the key has gone
// to the window checked. The workspace talks to the server through a relay of the test's own,
// which holds the first key of the close-tab key back until the other client has had its say:
// its request is carried out at once where nothing holds the server, and only after the key
// where the workspace holds it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/platform/loop/RealMainLoop.h"
#include "support/ProcessFakes.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace lumivex {
namespace {

using testing::VirtualDisplay;
using Key = Workspace::CloseTabKey;

// An abstract socket named as X11 names display `number`'s.
sockaddr_un displayAddress(int number, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

bool readAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A display of its own that relays every connection to the real one, reading the requests it
// carries. Before it passes on the first XTest request of any connection it calls `beforeKey`.
class RequestRelay {
  public:
    RequestRelay(int serverNumber, int xtestOpcode, std::function<void()> beforeKey)
        : serverNumber_(serverNumber), xtestOpcode_(xtestOpcode), beforeKey_(std::move(beforeKey)) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int number = 3000 + ::getpid() % 3000; number < 9000; ++number) {
            socklen_t length = 0;
            const auto address = displayAddress(number, &length);
            if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
                number_ = number;
                break;
            }
        }
        if (number_ < 0 || ::listen(listener_, 8) != 0) return;
        accepting_ = std::thread([this] { accept(); });
    }
    ~RequestRelay() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        if (accepting_.joinable()) accepting_.join();
        {
            std::lock_guard lock(mutex_);
            for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : pumps_) t.join();
        for (const int fd : sockets_) ::close(fd);
        ::close(listener_);
    }
    std::string name() const { return number_ < 0 ? "" : ":" + std::to_string(number_); }
    // Whether the first key was held back and `beforeKey` ran.
    bool keyHeld() const { return held_; }

  private:
    void accept() {
        for (;;) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 100) < 0 || stopping_) return;
            if (!(p.revents & POLLIN)) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            socklen_t length = 0;
            const auto address = displayAddress(serverNumber_, &length);
            if (::connect(server, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            std::lock_guard lock(mutex_);
            sockets_.push_back(client);
            sockets_.push_back(server);
            pumps_.emplace_back([client, server] { copy(server, client); });
            pumps_.emplace_back([this, client, server] { requests(client, server); });
        }
    }
    static void copy(int from, int to) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0 || !writeAll(to, buffer, static_cast<std::size_t>(n))) break;
        }
        ::shutdown(to, SHUT_WR);
    }
    // The client's side: its connection setup, then one request at a time.
    void requests(int client, int server) {
        char setup[12];
        if (!readAll(client, setup, sizeof setup)) {
            ::shutdown(server, SHUT_WR);
            return;
        }
        const bool little = setup[0] == 'l';
        const auto u16 = [little](const char* p) {
            const auto b0 = static_cast<unsigned char>(p[0]);
            const auto b1 = static_cast<unsigned char>(p[1]);
            return little ? b0 | (b1 << 8) : (b0 << 8) | b1;
        };
        const auto u32 = [little](const char* p) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const auto b = static_cast<unsigned char>(p[little ? 3 - i : i]);
                v = (v << 8) | b;
            }
            return v;
        };
        const auto pad = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
        std::vector<char> rest(pad(u16(setup + 6)) + pad(u16(setup + 8)));
        if (!writeAll(server, setup, sizeof setup) || !readAll(client, rest.data(), rest.size()) ||
            !writeAll(server, rest.data(), rest.size())) {
            ::shutdown(server, SHUT_WR);
            return;
        }
        std::vector<char> request;
        for (;;) {
            char head[8];
            if (!readAll(client, head, 4)) break;
            std::size_t size = static_cast<std::size_t>(u16(head + 2)) * 4;
            std::size_t headSize = 4;
            if (size == 0) {  // a big request: the length follows in 32 bits
                if (!readAll(client, head + 4, 4)) break;
                size = static_cast<std::size_t>(u32(head + 4)) * 4;
                headSize = 8;
            }
            if (size < headSize) break;
            request.assign(head, head + headSize);
            request.resize(size);
            if (!readAll(client, request.data() + headSize, size - headSize)) break;
            // XTEST's FakeInput (minor 2): the close-tab key's first key.
            if (static_cast<unsigned char>(head[0]) == xtestOpcode_ && head[1] == 2 &&
                !held_.exchange(true)) {
                beforeKey_();
            }
            if (!writeAll(server, request.data(), request.size())) break;
        }
        ::shutdown(server, SHUT_WR);
    }

    int serverNumber_;
    int xtestOpcode_;
    std::function<void()> beforeKey_;
    int listener_ = -1;
    int number_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> held_{false};
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> pumps_;
    std::thread accepting_;
};

// Another client of the display: what it does is asked for from the relay's thread and carried
// out on a thread of its own, which the relay waits for a second at most; where the server is
// held, its request waits there until the server is let go.
class OtherClient {
  public:
    explicit OtherClient(const std::string& display) {
        std::string failure;
        connection_ = x11::Connection::open(display, &failure);
    }
    ~OtherClient() {
        if (acting_.joinable()) acting_.join();
        if (!connection_) return;
        XUngrabKeyboard(connection_->display(), CurrentTime);
        XSync(connection_->display(), False);
    }
    Display* display() const { return connection_ ? connection_->display() : nullptr; }

    // Runs `act` and a round trip on the other thread; returns once it is through or after a
    // second.
    void actNow(const std::function<void(Display*)>& act) {
        acting_ = std::thread([this, act] {
            act(connection_->display());
            XSync(connection_->display(), False);
            std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        });
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; });
    }

  private:
    std::unique_ptr<x11::Connection> connection_;
    std::thread acting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

TEST(CloseTabServerGrab, NoOtherClientActsBetweenTheLastCheckAndTheKey) {
    struct Case {
        const char* name;
        // What the other client does just after the workspace's last check.
        std::function<void(Display*, std::uint32_t other)> act;
    };
    const Case cases[] = {
        {"it gives the focus to another window",
         [](Display* d, std::uint32_t other) {
             XSetInputFocus(d, other, RevertToParent, CurrentTime);
         }},
        {"it grabs the keyboard",
         [](Display* d, std::uint32_t) {
             XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync,
                           CurrentTime);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay display;
        ASSERT_EQ(display.failure(), "");
        auto browser = display.showWindow("Alpha", "", "", {"--tabs", "Feed|Docs|News"});
        auto other = display.showWindow("Beta", "Beta", "beta");
        ASSERT_TRUE(browser.id && other.id);

        OtherClient client(display.name());
        ASSERT_NE(client.display(), nullptr);
        int xtest = 0, event = 0, error = 0;
        ASSERT_TRUE(XQueryExtension(client.display(), "XTEST", &xtest, &event, &error));
        RequestRelay relay(std::stoi(display.name().substr(1)), xtest,
                           [&] { client.actNow([&](Display* d) { c.act(d, other.id); }); });
        ASSERT_NE(relay.name(), "");

        RealMainLoop events;
        FakeProcessLauncher launcher;
        std::string failure;
        auto workspace = X11Workspace::open(events, launcher, {relay.name(), {}}, &failure);
        ASSERT_TRUE(workspace) << failure;
        display.raise(browser.id);
        ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
            return workspace->awaitKeyboardFocus(browser.pid, browser.id, 0) == Key::sent;
        }));
        const auto tab = workspace->frontTab(browser.pid);
        ASSERT_TRUE(tab);

        const Key result = workspace->sendCloseTabKey(browser.pid, *tab);
        EXPECT_TRUE(relay.keyHeld());
        // Whatever it answers, the key reached only the window it checked, and "sent" means the
        // browser has it.
        EXPECT_EQ(VirtualDisplay::nextLine(other, 0.5), "");
        if (result == Key::sent) {
            EXPECT_EQ(VirtualDisplay::nextLine(browser, 5), "key ctrl+w");
        } else {
            ADD_FAILURE() << "the key was not sent: " << static_cast<int>(result);
        }
        workspace.reset();
    }
}

}  // namespace
}  // namespace lumivex
