#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lumivex/classifier/accurate/HttpExchange.h"
#include "lumivex/classifier/accurate/SocketReply.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

// One request to the embedding server.
struct ExchangeRequest {
    std::string socketPath;
    std::string method;
    std::string path;
    std::optional<std::string> body;
    double timeout = 0;                // seconds
    std::optional<PeerIdentity> peer;  // the server child the socket must belong to
};

// How the accurate tier reaches its server. Called on the tier's own queue; blocks.
class ServerTransport {
  public:
    virtual ~ServerTransport() = default;
    virtual SocketReply exchange(const ExchangeRequest& request) = 0;
};

// HTTP/1.1 over the Unix-domain socket, one request per connection.
class UnixSocketTransport final : public ServerTransport {
  public:
    explicit UnixSocketTransport(std::shared_ptr<DiagnosticsLog> log) : log_(std::move(log)) {}
    SocketReply exchange(const ExchangeRequest& request) override {
        return httpRequest(request.socketPath, request.method, request.path, request.body,
                           request.timeout, request.peer, log_.get());
    }

  private:
    std::shared_ptr<DiagnosticsLog> log_;
};

}  // namespace lumivex
