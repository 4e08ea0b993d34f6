#include "lumivex/desktop/linux/X11Connection.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lumivex::x11 {

namespace {

// Xlib's handlers are process-wide. Ours answer for our own connections and hand every other
// display (a toolkit's) to the handler that was there before.
struct Handlers {
    std::mutex mutex;
    std::vector<Connection*> connections;
    std::vector<Display*> lostDisplays;
    XErrorHandler previousError = nullptr;
    XIOErrorHandler previousIOError = nullptr;
};

Handlers& handlers() {
    static Handlers* shared = new Handlers;  // never destroyed: Xlib may call in during exit
    return *shared;
}

Connection* ours(Display* display) {
    auto& h = handlers();
    std::lock_guard lock(h.mutex);
    for (auto* c : h.connections) {
        if (c->display() == display) return c;
    }
    return nullptr;
}

int onError(Display* display, XErrorEvent* event) {
    if (auto* c = ours(display)) {
        c->noteError(event ? event->error_code : 0);
        return 0;
    }
    auto previous = handlers().previousError;
    return previous ? previous(display, event) : 0;
}

int onIOError(Display* display) {
    if (auto* c = ours(display)) {
        c->noteLost();
        return 0;  // the connection's exit handler keeps the process alive
    }
    auto previous = handlers().previousIOError;
    if (previous) return previous(display);
    std::exit(1);
}

// Called by Xlib after the I/O error handler in place of exit(): the connection is marked lost
// and every later request on it fails at once.
void onIOErrorExit(Display*, void* connection) {
    static_cast<Connection*>(connection)->noteLost();
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& h = handlers();
        h.previousError = XSetErrorHandler(onError);
        h.previousIOError = XSetIOErrorHandler(onIOError);
    });
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::string& name, std::string* failure) {
    installHandlers();
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display) {
        const char* variable = std::getenv("DISPLAY");
        const std::string shown = !name.empty() ? name : (variable ? variable : "");
        if (failure) {
            *failure = shown.empty() ? "no X display is set (DISPLAY is empty)"
                                     : "the X display \"" + shown + "\" cannot be opened";
        }
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(display, DisplayString(display)));
    XSetIOErrorExitHandler(display, onIOErrorExit, connection.get());
    auto& h = handlers();
    std::lock_guard lock(h.mutex);
    h.connections.push_back(connection.get());
    return connection;
}

Connection::Connection(Display* display, std::string name)
    : display_(display), name_(std::move(name)) {}

Connection::~Connection() {
    {
        std::lock_guard lock(mutex_);
        if (!lost()) {
            XCloseDisplay(display_);
        } else {
            // Closing a display whose server went away waits forever inside Xlib. Its socket is
            // closed and its memory kept (reachable, once per lost server) instead.
            ::close(ConnectionNumber(display_));
            auto& h = handlers();
            std::lock_guard registry(h.mutex);
            h.lostDisplays.push_back(display_);
        }
    }
    auto& h = handlers();
    std::lock_guard lock(h.mutex);
    std::erase(h.connections, this);
}

bool Connection::hadError() {
    if (!lost()) XSync(display_, False);
    return lost() || errors_.load() > 0;
}

void Connection::noteError(int code) {
    lastErrorCode_.store(code);
    errors_.fetch_add(1);
}

}  // namespace lumivex::x11
