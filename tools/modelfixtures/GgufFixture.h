#pragma once

// A writer of GGUF (version 3) headers for fixtures: key-value pairs of every type, tensor infos,
// and any stated counts for hostile variants.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modelfixtures/FixtureBytes.h"

namespace lumivex::modelfixtures {

class GgufBuilder {
  public:
    enum Type : std::uint32_t {
        u8 = 0,
        i8 = 1,
        u16 = 2,
        i16 = 3,
        u32 = 4,
        i32 = 5,
        f32 = 6,
        boolean = 7,
        string = 8,
        array = 9,
        u64 = 10,
        i64 = 11,
        f64 = 12,
    };

    static std::string gstring(std::string_view s) { return le64(s.size()) + std::string(s); }

    GgufBuilder& u32Value(std::string_view key, std::uint32_t v) { return pair(key, u32, le32(v)); }
    GgufBuilder& i32Value(std::string_view key, std::int32_t v) {
        return pair(key, i32, le32(static_cast<std::uint32_t>(v)));
    }
    GgufBuilder& u8Value(std::string_view key, std::uint8_t v) {
        return pair(key, u8, std::string(1, static_cast<char>(v)));
    }
    GgufBuilder& i16Value(std::string_view key, std::int16_t v) {
        return pair(key, i16, le16(static_cast<std::uint16_t>(v)));
    }
    GgufBuilder& boolValue(std::string_view key, bool v) {
        return pair(key, boolean, std::string(1, v ? 1 : 0));
    }
    GgufBuilder& f32Value(std::string_view key, float v) {
        return pair(key, f32, le32(std::bit_cast<std::uint32_t>(v)));
    }
    GgufBuilder& u64Value(std::string_view key, std::uint64_t v) { return pair(key, u64, le64(v)); }
    GgufBuilder& i64Value(std::string_view key, std::int64_t v) {
        return pair(key, i64, le64(static_cast<std::uint64_t>(v)));
    }
    GgufBuilder& f64Value(std::string_view key, double v) {
        return pair(key, f64, le64(std::bit_cast<std::uint64_t>(v)));
    }
    GgufBuilder& stringValue(std::string_view key, std::string_view v) {
        return pair(key, string, gstring(v));
    }
    GgufBuilder& stringArray(std::string_view key, const std::vector<std::string>& items) {
        std::string body = le32(string) + le64(items.size());
        for (const auto& s : items) body += gstring(s);
        return pair(key, array, body);
    }
    GgufBuilder& f32Array(std::string_view key, const std::vector<float>& items) {
        std::string body = le32(f32) + le64(items.size());
        for (const float f : items) body += le32(std::bit_cast<std::uint32_t>(f));
        return pair(key, array, body);
    }
    // A pair whose value bytes (after the type) are given whole.
    GgufBuilder& pair(std::string_view key, std::uint32_t type, std::string_view valueBytes) {
        pairs_ += gstring(key) + le32(type) + std::string(valueBytes);
        ++pairCount_;
        return *this;
    }

    GgufBuilder& tensor(std::string_view name, const std::vector<std::uint64_t>& dims,
                        std::uint32_t type = 0, std::uint64_t offset = 0) {
        tensors_ += gstring(name) + le32(static_cast<std::uint32_t>(dims.size()));
        for (const auto d : dims) tensors_ += le64(d);
        tensors_ += le32(type) + le64(offset);
        ++tensorCount_;
        return *this;
    }

    GgufBuilder& version(std::uint32_t v) {
        version_ = v;
        return *this;
    }
    // Counts to state instead of the real ones.
    GgufBuilder& statedTensorCount(std::uint64_t n) {
        statedTensors_ = n;
        return *this;
    }
    GgufBuilder& statedPairCount(std::uint64_t n) {
        statedPairs_ = n;
        return *this;
    }
    // Bytes after the tensor infos (alignment padding and tensor data).
    GgufBuilder& trailer(std::string bytes) {
        trailer_ = std::move(bytes);
        return *this;
    }

    std::string bytes() const {
        return "GGUF" + le32(version_) + le64(statedTensors_.value_or(tensorCount_)) +
               le64(statedPairs_.value_or(pairCount_)) + pairs_ + tensors_ + trailer_;
    }

  private:
    std::uint32_t version_ = 3;
    std::string pairs_;
    std::string tensors_;
    std::string trailer_;
    std::uint64_t pairCount_ = 0;
    std::uint64_t tensorCount_ = 0;
    std::optional<std::uint64_t> statedTensors_;
    std::optional<std::uint64_t> statedPairs_;
};

// A stand-in for the shipped embedding model: the header facts the accurate tier requires
// (architecture "gemma-embedding", pooling 1, embedding length 768, dense layers 768 -> 3072 ->
// 768, 316 tensors with dense_2 and dense_3 among them), a few arrays the reader must skip, and a
// deterministic block of tensor bytes in place of the weights.
inline GgufBuilder embeddingModelHeader() {
    GgufBuilder b;
    b.stringValue("general.architecture", "gemma-embedding")
        .stringValue("general.name", "embeddinggemma-300M (fixture)")
        .u32Value("general.file_type", 7)
        .u32Value("gemma-embedding.context_length", 2048)
        .u32Value("gemma-embedding.embedding_length", 768)
        .u32Value("gemma-embedding.block_count", 24)
        .f32Value("gemma-embedding.attention.layer_norm_rms_epsilon", 1e-6f)
        .u32Value("gemma-embedding.pooling_type", 1)
        .u32Value("gemma-embedding.dense_2_feat_in", 768)
        .u32Value("gemma-embedding.dense_2_feat_out", 3072)
        .u32Value("gemma-embedding.dense_3_feat_in", 3072)
        .u32Value("gemma-embedding.dense_3_feat_out", 768)
        .f64Value("gemma-embedding.rope.freq_base", 1e6)
        .boolValue("tokenizer.ggml.add_bos_token", true)
        .stringArray("tokenizer.ggml.tokens",
                     {"<pad>", "<eos>", "<bos>", "<unk>", "<mask>", "\u2581the"})
        .f32Array("tokenizer.ggml.scores", {-1000, -1000, -1000, -1000, -1000, -3.5f});
    b.tensor("token_embd.weight", {768, 262144}, 8);
    // 24 blocks of 13 tensors, the output norm and the two dense layers: 316 in all.
    static constexpr const char* blockTensors[] = {
        "attn_k.weight",       "attn_k_norm.weight", "attn_norm.weight",
        "attn_output.weight",  "attn_q.weight",      "attn_q_norm.weight",
        "attn_v.weight",       "ffn_down.weight",    "ffn_gate.weight",
        "ffn_norm.weight",     "ffn_up.weight",      "post_attention_norm.weight",
        "post_ffw_norm.weight"};
    for (int blk = 0; blk < 24; ++blk) {
        for (const char* t : blockTensors)
            b.tensor("blk." + std::to_string(blk) + "." + t, {768, 768}, 8);
    }
    b.tensor("output_norm.weight", {768}, 0);
    b.tensor("dense_2.weight", {768, 3072}, 8);
    b.tensor("dense_3.weight", {3072, 768}, 8);
    return b;
}

inline std::string embeddingModelStub() {
    GgufBuilder b = embeddingModelHeader();
    std::string data;
    FloatSequence seq(0x5EED);
    for (int i = 0; i < 16384; ++i) putLE(data, std::bit_cast<std::uint32_t>(seq.next()), 4);
    b.trailer(std::string(32, '\0') + data);
    return b.bytes();
}

}  // namespace lumivex::modelfixtures
