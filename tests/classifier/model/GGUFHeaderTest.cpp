#include "lumivex/classifier/model/GGUFHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "classifier/model/Fixtures.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

using modelfixtures::GgufBuilder;
using testing::fixtureBytes;

// Parses a copy of exactly the input's length, so a read past it trips AddressSanitizer.
std::optional<GGUFHeader::Facts> parseExact(const std::string& bytes) {
    const auto exact = std::make_unique<char[]>(bytes.size());
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    return GGUFHeader::parse(std::string_view(exact.get(), bytes.size()));
}

TEST(GGUFHeader, ReadsTheModelFacts) {
    testing::TestMemoryFileSystem fs;
    testing::installFixtures(fs);
    const auto facts = GGUFHeader::readFacts(
        fs, testing::fixturePath("resources/model-gguf/embeddinggemma-300M-Q8_0.gguf"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->tensorCount, 316);
    EXPECT_EQ(facts->architecture, "gemma-embedding");
    EXPECT_EQ(facts->poolingType, 1);
    EXPECT_EQ(facts->embeddingLength, 768);
    EXPECT_EQ(facts->dense2FeatIn, 768);
    EXPECT_EQ(facts->dense3FeatOut, 768);
    EXPECT_TRUE(facts->hasDense2Tensors);
    EXPECT_TRUE(facts->hasDense3Tensors);
    EXPECT_FALSE(GGUFHeader::readFacts(fs, "/missing.gguf"));
}

// Only the front of the file is read, in a growing prefix: a header of several megabytes (a
// large vocabulary) still reads, tensor data behind it is never needed, and a header longer than
// the limit is refused rather than read to the end.
TEST(GGUFHeader, ReadsAHeaderOfAnyLengthUpToTheLimitFromTheFrontOfTheFile) {
    testing::TestMemoryFileSystem fs;
    const auto withVocabulary = [](std::size_t bytes) {
        std::vector<std::string> tokens(bytes / 1000 + 1, std::string(1000, 't'));
        return GgufBuilder()
            .stringValue("general.architecture", "bert")
            .stringArray("tokenizer.ggml.tokens", tokens)
            .u32Value("bert.embedding_length", 768)
            .tensor("dense_2.weight", {768, 768})
            .trailer(std::string(3 << 20, '\0'))  // tensor data
            .bytes();
    };
    fs.put("/large.gguf", withVocabulary(5 << 20));
    const auto facts = GGUFHeader::readFacts(fs, "/large.gguf");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->embeddingLength, 768);
    EXPECT_TRUE(facts->hasDense2Tensors);

    fs.put("/too-large.gguf", withVocabulary(GGUFHeader::maxHeaderBytes + 1000));
    EXPECT_FALSE(GGUFHeader::readFacts(fs, "/too-large.gguf"));
    EXPECT_TRUE(GGUFHeader::parse(*fs.contents("/too-large.gguf")));  // only the limit refuses it
}

TEST(GGUFHeader, WithoutArchitectureKeysStartAtTheDot) {
    const auto facts = parseExact(fixtureBytes("broken/gguf/no-architecture.gguf"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->architecture, "");
    EXPECT_EQ(facts->poolingType, 1);
    EXPECT_EQ(facts->embeddingLength, 768);
    EXPECT_EQ(facts->dense3FeatOut, std::nullopt);
    EXPECT_FALSE(facts->hasDense2Tensors);
}

TEST(GGUFHeader, ValueTypes) {
    const auto facts =
        parseExact(GgufBuilder()
                       .stringValue("general.architecture", "a")
                       .i32Value("a.pooling_type", -1)
                       .f32Value("a.embedding_length", -2.9f)
                       .i16Value("a.dense_2_feat_in", -1)
                       .u64Value("a.dense_3_feat_out", 7)
                       .i64Value("a.dense_3_feat_out", -5)         // a later pair replaces
                       .stringValue("a.dense_3_feat_out", "text")  // in its own table
                       .bytes());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->poolingType, 4294967295);
    EXPECT_EQ(facts->embeddingLength, -2);  // truncated toward zero
    EXPECT_EQ(facts->dense2FeatIn, 65535);
    EXPECT_EQ(facts->dense3FeatOut, -5);

    const auto asText = parseExact(GgufBuilder()
                                       .stringValue("general.architecture", "a")
                                       .stringValue("a.pooling_type", "1")
                                       .bytes());
    ASSERT_TRUE(asText);
    EXPECT_EQ(asText->poolingType, std::nullopt);
}

TEST(GGUFHeader, Refusals) {
    for (const char* name :
         {"version-2.gguf", "last-value-past-end.gguf", "hostile-tensor-count.gguf",
          "tensor-count-over-int64.gguf", "hostile-pair-count.gguf", "hostile-array-count.gguf",
          "hostile-string-array.gguf", "hostile-string-length.gguf", "hostile-key-length.gguf",
          "hostile-dimensions.gguf", "u64-over-int64.gguf", "f32-nan.gguf", "f32-huge.gguf",
          "array-of-arrays.gguf", "unknown-type.gguf", "key-not-utf8.gguf"}) {
        EXPECT_FALSE(parseExact(fixtureBytes(std::string("broken/gguf/") + name))) << name;
    }
    EXPECT_FALSE(parseExact(""));
    EXPECT_FALSE(parseExact("GGUF" + modelfixtures::le32(3) +
                            std::string(16, '\0')));  // 24 bytes: too short
    EXPECT_TRUE(parseExact("GGUF" + modelfixtures::le32(3) + std::string(17, '\0')));
    EXPECT_FALSE(parseExact("GGUX" + modelfixtures::le32(3) + std::string(17, '\0')));
}

TEST(GGUFHeader, EveryTruncationOfTheHeaderIsRefusedSafely) {
    const std::string header = modelfixtures::embeddingModelHeader().bytes();
    ASSERT_TRUE(parseExact(header));
    for (std::size_t cut = 0; cut < header.size(); cut += 7) {
        EXPECT_FALSE(parseExact(header.substr(0, cut))) << cut;
    }
}

}  // namespace
}  // namespace lumivex
