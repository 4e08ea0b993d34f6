#pragma once

#include <string>

namespace lumivex {

// The result of one exchange with the embedding server.
struct SocketReply {
    enum class Kind {
        response,  // a response head with a status arrived, and the body it announced
        refused,   // nothing listens at the socket path
        failed,    // anything else: set-up, connect, send or receive failed or ran out of time
    };

    Kind kind = Kind::failed;
    int status = 0;    // response only
    std::string body;  // response only

    static SocketReply response(int status, std::string body) {
        return {Kind::response, status, std::move(body)};
    }
    static SocketReply refused() { return {Kind::refused, 0, {}}; }
    static SocketReply failed() { return {Kind::failed, 0, {}}; }

    bool isResponse(int code) const { return kind == Kind::response && status == code; }
    bool operator==(const SocketReply&) const = default;
};

}  // namespace lumivex
