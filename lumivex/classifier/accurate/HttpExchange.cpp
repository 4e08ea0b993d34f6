#include "lumivex/classifier/accurate/HttpExchange.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace http {

std::size_t maxSocketPathBytes() {
    return sizeof(sockaddr_un::sun_path) - 1;
}

std::string buildRequest(std::string_view method, std::string_view path,
                         const std::optional<std::string>& body) {
    std::string request;
    request.reserve(method.size() + path.size() + 120 + (body ? body->size() : 0));
    request.append(method).append(" ").append(path).append(" HTTP/1.1\r\nHost: lumivex\r\n");
    if (body) {
        request.append("Content-Type: application/json\r\nContent-Length: ")
            .append(std::to_string(body->size()))
            .append("\r\n");
    }
    request.append("Connection: close\r\n\r\n");
    if (body) request.append(*body);
    return request;
}

namespace {

// A decimal integer with an optional sign and nothing else, that fits.
std::optional<long long> parseDecimal(std::string_view s, bool allowSign) {
    if (s.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (allowSign && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    unsigned long long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(s[i] - '0');
        if (value > (static_cast<unsigned long long>(LLONG_MAX) - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

}  // namespace

std::optional<int> parseStatus(std::string_view bytes, std::size_t headerEnd) {
    const std::string_view head = bytes.substr(0, std::min(headerEnd, bytes.size()));
    if (!text::isValidUtf8(head)) return std::nullopt;
    std::string_view first;
    std::size_t at = 0;
    while (at <= head.size()) {
        const std::size_t end = head.find("\r\n", at);
        const std::string_view line =
            head.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!line.empty()) {
            first = line;
            break;
        }
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
    const auto pieces = text::split(first, ' ');  // empty pieces dropped
    if (pieces.size() < 2) return std::nullopt;
    const auto code = parseDecimal(pieces[1], true);
    if (!code || *code < INT_MIN || *code > INT_MAX) return std::nullopt;
    return static_cast<int>(*code);
}

std::optional<std::uint64_t> parseContentLength(std::string_view head) {
    const std::string lowered =
        text::isValidUtf8(head) ? text::asciiLowercase(head) : std::string();
    static constexpr std::string_view kName = "content-length:";
    const std::size_t at = lowered.find(kName);
    if (at == std::string::npos) return std::nullopt;
    // The run of numeric characters and plain spaces right after the name.
    const std::u32string rest = text::decode(std::string_view(lowered).substr(at + kName.size()));
    std::u32string run;
    for (char32_t c : rest) {
        if (c != U' ' && !text::isNumeric(c)) break;
        run.push_back(c);
    }
    const auto value = parseDecimal(text::trim(text::encode(run)), false);
    return value ? static_cast<std::uint64_t>(*value) : 0;
}

}  // namespace http

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// What is left until the deadline, in whole milliseconds, for poll.
int pollTimeout(Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    if (left.count() > INT_MAX) return INT_MAX;
    return static_cast<int>(left.count());
}

// Waits for `events` until the deadline; the poll result (0 at the deadline).
int waitFor(int fd, short events, Deadline deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, pollTimeout(deadline));
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}

bool isRefusal(int error) {
    return error == ENOENT || error == ENOTDIR || error == ECONNREFUSED;
}

class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

enum class Connected { yes, refused, failed };

Connected connectTo(int fd, const std::string& path, Deadline deadline) {
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return Connected::yes;
    if (errno != EINPROGRESS) return isRefusal(errno) ? Connected::refused : Connected::failed;
    if (waitFor(fd, POLLOUT, deadline) <= 0) return Connected::failed;
    int pending = 0;
    socklen_t length = sizeof pending;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) return Connected::failed;
    if (pending == 0) return Connected::yes;
    return isRefusal(pending) ? Connected::refused : Connected::failed;
}

bool peerIs(int fd, const PeerIdentity& expected) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return false;
    }
    return credentials.pid == expected.pid && credentials.uid == expected.uid;
}

bool sendAll(int fd, std::string_view bytes, Deadline deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a peer that has gone away fails the send instead of raising SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitFor(fd, POLLOUT, deadline) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads the response. The head ends at the first CR LF CR LF. With a content length the body is
// exactly that many bytes, and a stream that ends (or a deadline that passes) before they all
// came fails; without one the body is whatever arrives until the stream ends or the deadline.
SocketReply receive(int fd, Deadline deadline) {
    std::string buffer;
    std::size_t headEnd = std::string::npos;  // offset of the body, once the head is complete
    std::optional<int> status;
    std::optional<std::uint64_t> length;

    auto settle = [&]() -> SocketReply {
        if (headEnd == std::string::npos || !status) return SocketReply::failed();
        if (length && buffer.size() - headEnd < *length) return SocketReply::failed();
        return SocketReply::response(*status, buffer.substr(headEnd));
    };

    for (;;) {
        if (headEnd == std::string::npos) {
            const std::size_t at = buffer.find("\r\n\r\n");
            if (at != std::string::npos) {
                headEnd = at + 4;
                status = http::parseStatus(buffer, at);
                length = http::parseContentLength(std::string_view(buffer).substr(0, at));
            }
        }
        if (headEnd != std::string::npos && status && length &&
            buffer.size() - headEnd >= *length) {
            return SocketReply::response(*status,
                                         buffer.substr(headEnd, static_cast<std::size_t>(*length)));
        }
        if (waitFor(fd, POLLIN | POLLHUP, deadline) <= 0) return settle();
        const std::size_t before = buffer.size();
        buffer.resize(before + http::kReceiveChunk);
        const ssize_t n = ::recv(fd, buffer.data() + before, http::kReceiveChunk, 0);
        buffer.resize(before + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n == 0) return settle();
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return SocketReply::failed();
        }
        if (buffer.size() > http::kMaxResponse) return SocketReply::failed();
    }
}

}  // namespace

SocketReply httpRequest(const std::string& socketPath, std::string_view method,
                        std::string_view path, const std::optional<std::string>& body,
                        double timeout, const std::optional<PeerIdentity>& peer,
                        DiagnosticsLog* log) {
    if (socketPath.size() > http::maxSocketPathBytes()) {
        if (log)
            log->append("FAILED: UDS path exceeds sun_path (" + std::to_string(socketPath.size()) +
                        " bytes)");
        return SocketReply::failed();
    }
    // An empty path or one with a zero byte would name an abstract socket, not the file.
    if (socketPath.empty() || socketPath.find('\0') != std::string::npos)
        return SocketReply::failed();

    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) return SocketReply::failed();
    const double seconds = timeout > 0 ? std::min(timeout, 1e9) : 0;
    const Deadline deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
    const int flags = ::fcntl(socket.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK) < 0)
        return SocketReply::failed();

    switch (connectTo(socket.fd(), socketPath, deadline)) {
        case Connected::yes:
            break;
        case Connected::refused:
            return SocketReply::refused();
        case Connected::failed:
            return SocketReply::failed();
    }
    if (peer && !peerIs(socket.fd(), *peer)) return SocketReply::failed();
    if (!sendAll(socket.fd(), http::buildRequest(method, path, body), deadline))
        return SocketReply::failed();
    return receive(socket.fd(), deadline);
}

}  // namespace lumivex
