#include "lumivex/classifier/accurate/EmbeddingsProtocol.h"

#include "lumivex/classifier/accurate/ServerContract.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex::EmbeddingsProtocol {

std::string request(std::string_view text) {
    Json body = Json::object();
    body["input"] = std::string(text);
    return json::dump(body);
}

std::optional<std::vector<double>> parseEmbedding(std::string_view body) {
    const auto parsed = json::parse(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto data = parsed->find("data");
    if (data == parsed->end() || !data->is_array() || data->empty()) return std::nullopt;
    for (const auto& item : *data) {
        if (!item.is_object()) return std::nullopt;
    }
    const auto embedding = data->front().find("embedding");
    if (embedding == data->front().end() || !embedding->is_array() ||
        embedding->size() != ServerContract::embeddingLength) {
        return std::nullopt;
    }
    std::vector<double> values;
    values.reserve(ServerContract::embeddingLength);
    for (const auto& v : *embedding) {
        if (!v.is_number()) return std::nullopt;
        values.push_back(v.get<double>());
    }
    return values;
}

}  // namespace lumivex::EmbeddingsProtocol
