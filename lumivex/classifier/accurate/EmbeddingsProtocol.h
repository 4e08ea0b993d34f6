#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bodies of the embeddings request and its reply.
namespace lumivex::EmbeddingsProtocol {

// {"input": text}, compact.
std::string request(std::string_view text);

// The embedding of a reply: the body must be a JSON object whose "data" is a non-empty array of
// objects, the first of which holds "embedding", an array of exactly 768 numbers. None otherwise.
std::optional<std::vector<double>> parseEmbedding(std::string_view body);

}  // namespace lumivex::EmbeddingsProtocol
