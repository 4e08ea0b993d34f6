#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "lumivex/classifier/accurate/HttpExchange.h"
#include "lumivex/platform/storage/Logs.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

using lumivex::testing::TempFolder;

int listenAt(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

// Reads until the client hangs up.
void drain(int fd) {
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

// Reads one request: the head and as many body bytes as its Content-Length says.
std::string readRequest(int fd) {
    std::string data;
    char buffer[4096];
    for (;;) {
        const auto end = data.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::size_t length = 0;
            const auto cl = data.find("Content-Length: ");
            if (cl != std::string::npos && cl < end)
                length = std::strtoul(data.c_str() + cl + 16, nullptr, 10);
            if (data.size() >= end + 4 + length) return data;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

// One scripted connection: the request is read (unless `readFirst` is off), `respond` writes,
// and then the server either closes or stalls until the client hangs up.
class OneShotServer {
  public:
    enum class After { close, stall };

    OneShotServer(const std::string& path, std::string response, After after, bool readFirst = true)
        : listener_(listenAt(path)) {
        thread_ = std::thread([this, response = std::move(response), after, readFirst] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            if (readFirst) request_ = readRequest(fd);
            sendAll(fd, response);
            if (after == After::stall) drain(fd);
            ::close(fd);
        });
    }
    ~OneShotServer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    // The request as received; call after the exchange returned.
    std::string request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }

  private:
    int listener_;
    std::string request_;
    std::thread thread_;
};

SocketReply get(const std::string& path, double timeout = 2) {
    return httpRequest(path, "GET", "/health", std::nullopt, timeout);
}

TEST(HttpExchange, NothingListeningIsRefusedAtOnce) {
    TempFolder folder;
    EXPECT_EQ(get(folder.path + "/missing.sock", 30), SocketReply::refused());
    EXPECT_EQ(get(folder.path + "/missing/dir.sock", 30), SocketReply::refused());
    // A socket file whose server has gone.
    const std::string stale = folder.path + "/stale.sock";
    ::close(listenAt(stale));
    EXPECT_EQ(get(stale, 30), SocketReply::refused());
    // A path through a plain file.
    const std::string file = folder.path + "/plain";
    ::close(::creat(file.c_str(), 0600));
    EXPECT_EQ(get(file + "/x.sock", 30), SocketReply::refused());
}

TEST(HttpExchange, PathLengthFollowsTheSystemsAddressSize) {
    const std::size_t limit = sizeof(sockaddr_un::sun_path) - 1;
    EXPECT_EQ(http::maxSocketPathBytes(), limit);
    MemoryLog log;
    const std::string tooLong = "/tmp/" + std::string(limit + 1 - 5, 'p');
    EXPECT_EQ(httpRequest(tooLong, "GET", "/health", std::nullopt, 1, std::nullopt, &log),
              SocketReply::failed());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"FAILED: UDS path exceeds sun_path (" +
                                                    std::to_string(limit + 1) + " bytes)"});
    log.clear();
    const std::string longest = "/tmp/" + std::string(limit - 5, 'p');
    EXPECT_EQ(httpRequest(longest, "GET", "/health", std::nullopt, 1, std::nullopt, &log),
              SocketReply::refused());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(get(""), SocketReply::failed());
    EXPECT_EQ(get(std::string("/tmp/a\0b", 8)), SocketReply::failed());
}

TEST(HttpExchange, RequestBytesAreExact) {
    TempFolder folder;
    const std::string path = folder.path + "/s.sock";
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* method;
        const char* target;
        std::optional<std::string> body;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"GET", "/health", std::nullopt,
         "GET /health HTTP/1.1\r\nHost: lumivex\r\nConnection: close\r\n\r\n"},
        {"POST", "/v1/embeddings", std::string(),
         "POST /v1/embeddings HTTP/1.1\r\nHost: lumivex\r\nContent-Type: "
         "application/json\r\nContent-Length: "
         "0\r\nConnection: close\r\n\r\n"},
        {"POST", "/v1/embeddings", std::string(R"({"input":"héllo"})"),
         "POST /v1/embeddings HTTP/1.1\r\nHost: lumivex\r\nContent-Type: "
         "application/json\r\nContent-Length: "
         "18\r\nConnection: close\r\n\r\n{\"input\":\"héllo\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ::unlink(path.c_str());
        OneShotServer server(path, ok, OneShotServer::After::close);
        EXPECT_EQ(httpRequest(path, c.method, c.target, c.body, 2), SocketReply::response(200, ""));
        EXPECT_EQ(server.request(), c.expected);
        EXPECT_EQ(http::buildRequest(c.method, c.target, c.body), c.expected);
    }
}

TEST(HttpExchange, ResponseFramingTable) {
    TempFolder folder;
    const std::string path = folder.path + "/s.sock";
    using After = OneShotServer::After;
    struct Case {
        const char* name;
        std::string response;
        After after;
        SocketReply expected;
    };
    const std::vector<Case> cases{
        {"length 5, 8 body bytes, close", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n12345678",
         After::close, SocketReply::response(200, "12345")},
        {"length 5, 8 body bytes, stall", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n12345678",
         After::stall, SocketReply::response(200, "12345")},
        {"no length, close", "HTTP/1.1 200 OK\r\nX: y\r\n\r\nthe whole body", After::close,
         SocketReply::response(200, "the whole body")},
        {"capital header", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 3\r\n\r\nabcdef", After::stall,
         SocketReply::response(200, "abc")},
        {"blanks around the length", "HTTP/1.1 200 OK\r\ncontent-length:   4  \r\n\r\nabcdef",
         After::stall, SocketReply::response(200, "abcd")},
        {"length not a number counts 0", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nxyz",
         After::stall, SocketReply::response(200, "")},
        {"length 0", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", After::stall,
         SocketReply::response(204, "")},
        {"status 500 is a response",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\n{}", After::close,
         SocketReply::response(500, "{}")},
        {"signed status", "HTTP/1.1 +200 OK\r\nContent-Length: 0\r\n\r\n", After::close,
         SocketReply::response(200, "")},
        {"blank line before the status", "\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nz",
         After::close, SocketReply::response(200, "z")},
        {"declared length not reached, close", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1234",
         After::close, SocketReply::failed()},
        {"declared length not reached, stall", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1234",
         After::stall, SocketReply::failed()},
        {"no length, stall after part of the body", "HTTP/1.1 200 OK\r\n\r\npartial", After::stall,
         SocketReply::response(200, "partial")},
        {"head never completes, stall", "HTTP/1.1 200 OK\r\nContent-Len", After::stall,
         SocketReply::failed()},
        {"head never completes, close", "HTTP/1.1 200 OK\r\n", After::close, SocketReply::failed()},
        {"no status code", "HTTP/1.1\r\nContent-Length: 0\r\n\r\n", After::close,
         SocketReply::failed()},
        {"status not a number", "HTTP/1.1 OK 200\r\n\r\n", After::close, SocketReply::failed()},
        {"head not UTF-8", "HTTP/1.1 200 \xff\r\nContent-Length: 0\r\n\r\n", After::close,
         SocketReply::failed()},
        {"nothing at all", "", After::close, SocketReply::failed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(path.c_str());
        OneShotServer server(path, c.response, c.after);
        EXPECT_EQ(httpRequest(path, "GET", "/health", std::nullopt, 0.3), c.expected);
    }
}

TEST(HttpExchange, AResponseOverTheCapFails) {
    TempFolder folder;
    const std::string path = folder.path + "/s.sock";
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    {
        OneShotServer server(path, head + std::string(http::kMaxResponse + 1 - head.size(), 'x'),
                             OneShotServer::After::close);
        EXPECT_EQ(get(path, 10), SocketReply::failed());
    }
    ::unlink(path.c_str());
    {
        OneShotServer server(path, head + std::string(http::kMaxResponse - head.size(), 'x'),
                             OneShotServer::After::close);
        const auto reply = get(path, 10);
        EXPECT_EQ(reply.kind, SocketReply::Kind::response);
        EXPECT_EQ(reply.body.size(), http::kMaxResponse - head.size());
    }
}

TEST(HttpExchange, AServerThatClosesEarlyFailsTheExchangeWithoutSigpipe) {
    TempFolder folder;
    const std::string path = folder.path + "/s.sock";
    // The server hangs up before reading a large request: the send fails (EPIPE) instead of
    // raising SIGPIPE, and this process carries on.
    OneShotServer server(path, "", OneShotServer::After::close, /*readFirst=*/false);
    const std::string body(8 << 20, 'b');
    EXPECT_EQ(httpRequest(path, "POST", "/v1/embeddings", body, 5), SocketReply::failed());
}

TEST(HttpExchange, ThePeerMustBeTheExpectedProcess) {
    TempFolder folder;
    const std::string path = folder.path + "/s.sock";
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    {
        OneShotServer server(path, ok, OneShotServer::After::close);
        EXPECT_EQ(httpRequest(path, "GET", "/health", std::nullopt, 2,
                              PeerIdentity{::getpid(), ::getuid()}),
                  SocketReply::response(200, ""));
    }
    ::unlink(path.c_str());
    {
        OneShotServer server(path, ok, OneShotServer::After::close);
        EXPECT_EQ(httpRequest(path, "GET", "/health", std::nullopt, 2,
                              PeerIdentity{::getpid() + 1, ::getuid()}),
                  SocketReply::failed());
        EXPECT_EQ(server.request(), "");  // nothing was sent to a stranger
    }
}

TEST(HttpExchange, StatusAndContentLengthParsing) {
    const std::vector<std::pair<std::string, std::optional<int>>> statuses{
        {"HTTP/1.1 200 OK", 200},
        {"HTTP/1.1  404   Not Found", 404},
        {"HTTP/1.1 -5 x", -5},
        {"\r\n\r\nHTTP/1.1 503", 503},
        {"HTTP/1.1", std::nullopt},
        {"HTTP/1.1 2x0 OK", std::nullopt},
        {"HTTP/1.1 99999999999 OK", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [head, status] : statuses) {
        EXPECT_EQ(http::parseStatus(head, head.size()), status) << head;
    }
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> lengths{
        {"HTTP/1.1 200 OK\r\nContent-Length: 12", 12},
        {"HTTP/1.1 200 OK\r\ncontent-length:7", 7},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1 2", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: ", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: -3", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1\u0663",
         0},  // an Arabic-Indic digit is numeric, not decimal
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 4\r\nContent-Length: 9", 4},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain", std::nullopt},
    };
    for (const auto& [head, length] : lengths)
        EXPECT_EQ(http::parseContentLength(head), length) << head;
}

}  // namespace
}  // namespace lumivex
