#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/classifier/accurate/SocketReply.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

// The process a socket must belong to: the server child this app started.
struct PeerIdentity {
    pid_t pid = 0;
    uid_t uid = 0;
    bool operator==(const PeerIdentity&) const = default;
};

namespace http {

// Bytes received in one read.
inline constexpr std::size_t kReceiveChunk = 65'536;
// The most a response may hold, head and body together; one byte more fails the exchange.
inline constexpr std::size_t kMaxResponse = 0xFF'FFFF;

// The longest socket path the system's Unix-domain address can hold (its path field less the
// terminating zero).
std::size_t maxSocketPathBytes();

// The request's bytes: request line, Host, Content-Type and Content-Length when a body is given
// (even an empty one), Connection: close, then the body.
std::string buildRequest(std::string_view method, std::string_view path,
                         const std::optional<std::string>& body);

// The status code of a response head: the second space-separated piece of its first non-empty
// line, read as a decimal integer with an optional sign. None when the head is not UTF-8.
std::optional<int> parseStatus(std::string_view bytes, std::size_t headerEnd);

// The value after the first "content-length:" of the head (letter case ignored): the run of
// digits and blanks that follows it, trimmed; a run that is empty or not a number counts as 0.
// None when the head has no such header.
std::optional<std::uint64_t> parseContentLength(std::string_view head);

}  // namespace http

// One HTTP/1.1 exchange over the Unix-domain socket at `socketPath`: connect, send, read the
// response, close, all within `timeout` seconds. Blocks the calling thread. With `peer`, the
// listening process must be that process of that user, or the exchange fails before anything
// is sent. A path too long for the socket address is logged to `log` (when given).
SocketReply httpRequest(const std::string& socketPath, std::string_view method,
                        std::string_view path, const std::optional<std::string>& body,
                        double timeout, const std::optional<PeerIdentity>& peer = std::nullopt,
                        DiagnosticsLog* log = nullptr);

}  // namespace lumivex
