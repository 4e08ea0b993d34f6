// A stand-in for the embedding server the accurate tier runs as its child. It speaks the same
// contract: the same command line and environment, HTTP/1.1 on the Unix-domain socket named
// after "--host", one request per connection, GET /health and POST /v1/embeddings with
// {"input": text}, and it ends on SIGTERM.
//
// Embeddings are deterministic vectors of 768 values. A text that holds the word "topicK"
// (K = 0 … 767) points mostly along axis K, one unit per occurrence; any other text along the
// axis its FNV-1a hash picks. Every value also gets a small hash-based ripple, and the whole
// vector is scaled by 3, so the client's own normalisation matters. A head whose row K is axis K
// therefore labels a "topicK" text with class K.
//
// Faults, from LUMIVEX_EMBEDSERVER_FAULTS (comma-separated):
//   die-at-start            exit 1 at once
//   die-unless-no-repack    exit 1 at once unless "--no-repack" was given
//   no-bind                 run, but never listen
//   slow-health=S           /health answers 503 for the first S seconds
//   never-healthy           /health always answers 503
//   fail-long=N             status 500 for inputs longer than N characters
//   wrong-length=N          embeddings of N values
//   stall                   send the head and half the body of an embeddings reply, then wait
//                           until the client hangs up
//   silent                  read an embeddings request and never answer it (until hang-up)
//   no-content-length       replies without a Content-Length header, ended by closing
//   oversized               an embeddings reply of 17 MiB
//   exit-after=N            exit 4 after answering N embeddings requests
//   ignore-sigterm          ignore SIGTERM
// LUMIVEX_EMBEDSERVER_LOG names a file (or a FIFO) that gets one line per event:
// "start <pid>[ no-repack]", "listening", each request's method and path, "exit" and "sigterm".
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLength = 768;

struct Faults {
    bool dieAtStart = false;
    bool dieUnlessNoRepack = false;
    bool noBind = false;
    double slowHealth = 0;
    bool neverHealthy = false;
    std::optional<std::size_t> failLong;
    std::optional<std::size_t> wrongLength;
    bool stall = false;
    bool silent = false;
    bool noContentLength = false;
    bool oversized = false;
    std::optional<long> exitAfter;
    bool ignoreSigterm = false;
};

int gTraceFd = -1;

void trace(const std::string& line) {
    if (gTraceFd < 0) return;
    const std::string text = line + "\n";
    (void)!::write(gTraceFd, text.data(), text.size());
}

extern "C" void onSigterm(int) {
    static const char kLine[] = "sigterm\n";
    if (gTraceFd >= 0) (void)!::write(gTraceFd, kLine, sizeof kLine - 1);
    std::signal(SIGTERM, SIG_DFL);
    ::raise(SIGTERM);
}

[[noreturn]] void refuse(const std::string& why, int code) {
    std::fprintf(stderr, "embedserver: %s\n", why.c_str());
    trace("refused " + why);
    std::exit(code);
}

Faults readFaults() {
    Faults f;
    const char* spec = std::getenv("LUMIVEX_EMBEDSERVER_FAULTS");
    if (!spec) return f;
    std::string all(spec);
    std::size_t at = 0;
    while (at <= all.size()) {
        const std::size_t end = std::min(all.find(',', at), all.size());
        const std::string item = all.substr(at, end - at);
        at = end + 1;
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (name == "die-at-start")
            f.dieAtStart = true;
        else if (name == "die-unless-no-repack")
            f.dieUnlessNoRepack = true;
        else if (name == "no-bind")
            f.noBind = true;
        else if (name == "slow-health")
            f.slowHealth = std::atof(value.c_str());
        else if (name == "never-healthy")
            f.neverHealthy = true;
        else if (name == "fail-long")
            f.failLong = std::strtoul(value.c_str(), nullptr, 10);
        else if (name == "wrong-length")
            f.wrongLength = std::strtoul(value.c_str(), nullptr, 10);
        else if (name == "stall")
            f.stall = true;
        else if (name == "silent")
            f.silent = true;
        else if (name == "no-content-length")
            f.noContentLength = true;
        else if (name == "oversized")
            f.oversized = true;
        else if (name == "exit-after")
            f.exitAfter = std::strtol(value.c_str(), nullptr, 10);
        else if (name == "ignore-sigterm")
            f.ignoreSigterm = true;
        else
            refuse("unknown fault " + name, 2);
    }
    return f;
}

struct Options {
    std::string model;
    std::string socket;
    bool noRepack = false;
};

// Exactly the contract's command line, in its order.
Options readArguments(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<std::string> fixed{
        "--embeddings", "-m",  "",    "--host", "",   "-c", "192",         "-b", "192",
        "-ub",          "192", "-np", "1",      "-t", "2",  "--cache-ram", "0",  "--offline"};
    if (args.size() != fixed.size() && args.size() != fixed.size() + 1)
        refuse("wrong argument count", 2);
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        if (i == 2 || i == 4) continue;
        if (args[i] != fixed[i]) refuse("unexpected argument " + args[i], 2);
    }
    Options o{args[2], args[4], false};
    if (args.size() == fixed.size() + 1) {
        if (args.back() != "--no-repack") refuse("unexpected argument " + args.back(), 2);
        o.noRepack = true;
    }
    return o;
}

void checkEnvironment() {
    const char* path = std::getenv("PATH");
    const char* residency = std::getenv("GGML_METAL_NO_RESIDENCY");
    const char* home = std::getenv("HOME");
    if (!path || std::strcmp(path, "/usr/bin:/bin") != 0) refuse("PATH is not /usr/bin:/bin", 2);
    if (!residency || std::strcmp(residency, "1") != 0)
        refuse("GGML_METAL_NO_RESIDENCY is not 1", 2);
    if (!home || !*home) refuse("HOME is not set", 2);
}

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::vector<double> embed(const std::string& text, std::size_t length) {
    const std::uint64_t seed = fnv1a(text);
    std::vector<double> v(length);
    std::uint64_t state = seed | 1;
    for (auto& x : v) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        x = (static_cast<double>(state % 2001) / 1000.0 - 1.0) * 0.01;
    }
    bool marked = false;
    for (std::size_t at = text.find("topic"); at != std::string::npos;
         at = text.find("topic", at + 5)) {
        std::size_t end = at + 5;
        while (end < text.size() && end < at + 8 && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at + 5) continue;
        const unsigned long axis =
            std::strtoul(text.substr(at + 5, end - at - 5).c_str(), nullptr, 10);
        if (axis < length) {
            v[axis] += 1.0;
            marked = true;
        }
    }
    if (!marked && length > 0) v[seed % length] += 1.0;
    for (auto& x : v) x *= 3.0;
    return v;
}

std::size_t characterCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void waitForHangUp(int fd) {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
    }
}

const char* reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Unknown";
    }
}

void reply(int fd, int status, const std::string& body, bool withLength) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) +
                       "\r\nContent-Type: application/json\r\n";
    if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    sendAll(fd, head + body);
}

struct Request {
    std::string method;
    std::string path;
    std::string body;
};

std::optional<Request> readRequest(int fd) {
    std::string data;
    char buffer[65536];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        if (headEnd == std::string::npos) {
            const std::size_t at = data.find("\r\n\r\n");
            if (at != std::string::npos) {
                headEnd = at + 4;
                std::string lower = data.substr(0, at);
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                const std::size_t cl = lower.find("content-length:");
                if (cl != std::string::npos)
                    length = std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
            }
        }
        if (headEnd != std::string::npos && data.size() - headEnd >= length) break;
        if (data.size() > (64u << 20)) return std::nullopt;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    Request r;
    const std::size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const std::size_t s1 = line.find(' ');
    const std::size_t s2 = line.find(' ', s1 == std::string::npos ? 0 : s1 + 1);
    if (s1 == std::string::npos || s2 == std::string::npos) return std::nullopt;
    r.method = line.substr(0, s1);
    r.path = line.substr(s1 + 1, s2 - s1 - 1);
    r.body = data.substr(headEnd, length);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    if (const char* log = std::getenv("LUMIVEX_EMBEDSERVER_LOG")) {
        gTraceFd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    const Faults faults = readFaults();
    const Options options = readArguments(argc, argv);
    checkEnvironment();
    trace("start " + std::to_string(::getpid()) + (options.noRepack ? " no-repack" : ""));
    if (faults.dieAtStart || (faults.dieUnlessNoRepack && !options.noRepack)) return 1;

    struct stat model {};
    if (::stat(options.model.c_str(), &model) != 0 || !S_ISREG(model.st_mode))
        refuse("no model at " + options.model, 3);

    if (faults.ignoreSigterm) {
        std::signal(SIGTERM, SIG_IGN);
    } else {
        struct sigaction action {};
        action.sa_handler = onSigterm;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
    }

    if (faults.noBind) {
        for (;;) ::pause();
    }

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (options.socket.empty() || options.socket.size() >= sizeof address.sun_path)
        refuse("socket path too long", 2);
    std::memcpy(address.sun_path, options.socket.data(), options.socket.size());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0) {
        refuse(std::string("cannot listen: ") + std::strerror(errno), 1);
    }
    trace("listening");

    const auto started = std::chrono::steady_clock::now();
    long served = 0;
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        const auto request = readRequest(fd);
        if (!request) {
            ::close(fd);
            continue;
        }
        trace(request->method + " " + request->path);
        if (request->method == "GET" && request->path == "/health") {
            const double age =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (faults.neverHealthy || age < faults.slowHealth) {
                reply(fd, 503, R"({"error":{"code":503,"message":"Loading model"}})", true);
            } else {
                reply(fd, 200, R"({"status":"ok"})", !faults.noContentLength);
            }
        } else if (request->method == "POST" && request->path == "/v1/embeddings") {
            const auto body = nlohmann::json::parse(request->body, nullptr, false);
            if (body.is_discarded() || !body.is_object() || !body.contains("input") ||
                !body["input"].is_string()) {
                reply(fd, 400, R"({"error":"bad input"})", true);
            } else if (faults.silent) {
                waitForHangUp(fd);
            } else {
                const std::string input = body["input"].get<std::string>();
                if (faults.failLong && characterCount(input) > *faults.failLong) {
                    reply(fd, 500, R"({"error":{"code":500,"message":"input too long"}})", true);
                } else {
                    nlohmann::json answer;
                    answer["object"] = "list";
                    answer["model"] = "stand-in";
                    answer["data"] = nlohmann::json::array();
                    answer["data"].push_back(
                        {{"object", "embedding"},
                         {"index", 0},
                         {"embedding", embed(input, faults.wrongLength.value_or(kLength))}});
                    std::string text = answer.dump();
                    if (faults.oversized) text.append(17u << 20, ' ');
                    if (faults.stall) {
                        sendAll(fd,
                                "HTTP/1.1 200 OK\r\nContent-Type: "
                                "application/json\r\nContent-Length: " +
                                    std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" +
                                    text.substr(0, text.size() / 2));
                        waitForHangUp(fd);
                    } else {
                        reply(fd, 200, text, !faults.noContentLength);
                    }
                }
                ++served;
            }
        } else {
            reply(fd, 404, R"({"error":"not found"})", true);
        }
        ::close(fd);
        if (faults.exitAfter && served >= *faults.exitAfter) {
            trace("exit");
            return 4;
        }
    }
}
