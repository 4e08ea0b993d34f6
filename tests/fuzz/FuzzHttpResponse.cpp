// A reply of the embedding server: status line, Content-Length and the JSON body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lumivex/classifier/accurate/EmbeddingsProtocol.h"
#include "lumivex/classifier/accurate/HttpExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto headerEnd = input.find("\r\n\r\n");
    const std::size_t end = headerEnd == std::string_view::npos ? input.size() : headerEnd;
    (void)lumivex::http::parseStatus(input, end);
    (void)lumivex::http::parseContentLength(input.substr(0, end));
    const auto body = headerEnd == std::string_view::npos ? input : input.substr(headerEnd + 4);
    (void)lumivex::EmbeddingsProtocol::parseEmbedding(body);
    return 0;
}
