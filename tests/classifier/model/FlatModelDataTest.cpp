#include "lumivex/classifier/model/FlatModelData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "classifier/model/Fixtures.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

using namespace FlatModelData;
using testing::fixtureBytes;
using testing::fixturePath;

class FlatFileTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::installFixtures(fs); }
    testing::TestMemoryFileSystem fs;
};

TEST_F(FlatFileTest, ReadsEachElementTypeInFileOrder) {
    const auto bytes = loadFlat<std::uint8_t>(fs, fixturePath("broken/flat/bytes.u8"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->count, 8u);
    EXPECT_EQ(bytes->values, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    const auto ints =
        loadFlat<std::int32_t>(fs, fixturePath("resources/coarse-trees/nodes.left.i32"));
    ASSERT_TRUE(ints);
    EXPECT_EQ(ints->count, ints->values.size());
    EXPECT_EQ(ints->values[0], 1);
    EXPECT_EQ(ints->values[1], -1);

    fs.put("/f.f32", modelfixtures::flatArray(std::vector<float>{1.5f, -0.0f, INFINITY, 3e-40f}));
    const auto floats = loadFlat<float>(fs, "/f.f32");
    ASSERT_TRUE(floats);
    EXPECT_EQ(floats->values[0], 1.5f);
    EXPECT_TRUE(std::signbit(floats->values[1]));
    EXPECT_EQ(floats->values[2], INFINITY);
    EXPECT_EQ(floats->values[3], 3e-40f);
}

TEST_F(FlatFileTest, RefusesMalformedFiles) {
    for (const char* name : {"four-bytes.i32", "count-zero.i32", "count-over-limit.u8",
                             "count-at-limit-short.u8", "damaged-stream.i32"}) {
        SCOPED_TRACE(name);
        const std::string path = fixturePath(std::string("broken/flat/") + name);
        EXPECT_FALSE(loadFlat<std::uint8_t>(fs, path));
        EXPECT_FALSE(loadFlat<std::int32_t>(fs, path));
        EXPECT_FALSE(loadFlat<float>(fs, path));
    }
    // Ten floats declared, nine in the stream.
    EXPECT_FALSE(loadFlat<float>(fs, fixturePath("broken/flat/short-stream.f32")));
    EXPECT_FALSE(loadFlat<float>(fs, "/missing.f32"));
    fs.put("/empty.u8", "");
    EXPECT_FALSE(loadFlat<std::uint8_t>(fs, "/empty.u8"));
}

TEST_F(FlatFileTest, ALongerStreamGivesItsFirstCountElements) {
    const auto a = loadFlat<std::int32_t>(fs, fixturePath("broken/flat/long-stream.i32"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->values, (std::vector<std::int32_t>{7, -8, 9}));
}

TEST_F(FlatFileTest, ElementTypeMismatch) {
    // Eight bytes cannot fill eight 4-byte elements.
    EXPECT_FALSE(loadFlat<std::int32_t>(fs, fixturePath("broken/flat/bytes.u8")));
    // Two 4-byte words read as bytes give the first two bytes.
    const auto bytes = loadFlat<std::uint8_t>(fs, fixturePath("broken/flat/words.i32"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->values, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(FlatFileTest, TheLargestCountIsAccepted) {
    fs.put("/limit.u8", modelfixtures::flatOfZeros(maxFlatCount));
    const auto a = loadFlat<std::uint8_t>(fs, "/limit.u8");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->count, std::size_t{maxFlatCount});
    EXPECT_EQ(a->values.back(), 0);
}

TEST(InflateRaw, ExactSizeOnly) {
    const std::string payload = "the quick brown fox jumps over the lazy dog";
    const std::string stream = modelfixtures::deflateRaw(payload);
    EXPECT_EQ(inflateRaw(stream, payload.size()), payload);
    EXPECT_EQ(inflateRaw(stream, 9), "the quick");  // stops when the buffer is full
    EXPECT_FALSE(inflateRaw(stream, payload.size() + 1));
    EXPECT_FALSE(inflateRaw(stream, 0));
    EXPECT_FALSE(inflateRaw(stream, maxInflatedBytes + 1));
    EXPECT_FALSE(inflateRaw(stream.substr(0, stream.size() / 2), payload.size()));
    EXPECT_FALSE(inflateRaw("", 1));
    // A zlib-wrapped stream is not raw DEFLATE.
    EXPECT_FALSE(inflateRaw(std::string("\x78\x9C", 2) + stream, payload.size()));
}

// ---- ZIP ----

std::optional<std::map<std::string, std::string>> zip(const std::string& name) {
    return readZIPEntries(fixtureBytes("broken/zip/" + name));
}

TEST(ReadZIPEntries, ReadsStoredAndDeflatedEntries) {
    const auto entries = readZIPEntries(fixtureBytes("resources/head.npz"));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    const auto coef = readNPYFloat32(entries->at("coef.npy"));
    const auto intercept = readNPYFloat32(entries->at("intercept.npy"));
    ASSERT_TRUE(coef && intercept);
    EXPECT_EQ(coef->values, modelfixtures::coefficients());
    EXPECT_EQ(intercept->values, modelfixtures::intercept());

    const auto extra = zip("with-extra-fields.zip");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->at("dir/a.npy"), "abc");
}

TEST(ReadZIPEntries, EndRecordEdges) {
    EXPECT_EQ(zip("empty-with-comment.zip"), (std::map<std::string, std::string>{}));
    EXPECT_FALSE(zip("end-record-only.zip"));  // 22 bytes: too short
    EXPECT_FALSE(zip("end-record-too-far.zip"));
    const auto reach = zip("end-record-at-reach.zip");
    ASSERT_TRUE(reach);
    EXPECT_EQ(reach->at("a"), "1");
    EXPECT_FALSE(readZIPEntries(""));
    EXPECT_FALSE(readZIPEntries(std::string(100, 'z')));
}

TEST(ReadZIPEntries, NamesAndMethods) {
    EXPECT_FALSE(zip("unknown-method.zip"));
    EXPECT_EQ(zip("duplicate-names.zip"), (std::map<std::string, std::string>{{"x", "second"}}));
    // A DEFLATE entry that fails drops its name (and the earlier entry of that name) only.
    EXPECT_EQ(zip("failed-inflate.zip"), (std::map<std::string, std::string>{{"y", "kept"}}));
    EXPECT_FALSE(zip("name-not-utf8.zip"));
}

TEST(ReadZIPEntries, LengthsPastTheEndAreRefused) {
    for (const char* name : {"data-past-end.zip", "name-past-end.zip", "local-header-past-end.zip",
                             "zip64-markers.zip"}) {
        SCOPED_TRACE(name);
        // A copy of exactly the archive's length, so any read beyond it trips AddressSanitizer.
        const std::string& bytes = fixtureBytes(std::string("broken/zip/") + name);
        const auto exact = std::make_unique<char[]>(bytes.size());
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        EXPECT_FALSE(readZIPEntries(std::string_view(exact.get(), bytes.size())));
    }
}

TEST(ReadZIPEntries, EveryTruncationIsSafe) {
    const std::string& whole = fixtureBytes("resources/head.npz");
    for (std::size_t cut = 0; cut < whole.size(); cut += 97) {
        const auto exact = std::make_unique<char[]>(cut);
        std::memcpy(exact.get(), whole.data(), cut);
        const auto entries = readZIPEntries(std::string_view(exact.get(), cut));
        EXPECT_FALSE(entries && entries->size() == 2) << cut;
    }
}

// ---- NPY ----

TEST(ReadNPYFloat32, Versions) {
    const std::vector<float> v{1.5f, -2.25f, 3.0f};
    for (const char* name : {"version-1.npy", "version-2.npy"}) {
        const auto a = readNPYFloat32(fixtureBytes(std::string("broken/npy/") + name));
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->values, v);
        EXPECT_EQ(a->shape, (std::vector<std::int64_t>{3}));
    }
    EXPECT_FALSE(readNPYFloat32(fixtureBytes("broken/npy/version-3.npy")));
}

TEST(ReadNPYFloat32, RefusesOtherTypesAndShortHeaders) {
    for (const char* name :
         {"big-endian.npy", "float64.npy", "header-past-end.npy", "header-past-end-v2.npy"}) {
        SCOPED_TRACE(name);
        const std::string& bytes = fixtureBytes(std::string("broken/npy/") + name);
        const auto exact = std::make_unique<char[]>(bytes.size());
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        EXPECT_FALSE(readNPYFloat32(std::string_view(exact.get(), bytes.size())));
    }
    EXPECT_FALSE(readNPYFloat32("\x93NUMPY\x01"));
    EXPECT_FALSE(readNPYFloat32(std::string("\x93NUMPX\x01\x00\x00\x00\x00", 11)));
    // Version 2 needs a 4-byte header length: 11 bytes are not enough.
    EXPECT_FALSE(readNPYFloat32(std::string("\x93NUMPY\x02\x00\x00\x00\x00", 11)));
}

TEST(ReadNPYFloat32, ShapeText) {
    struct Case {
        std::string shape;
        std::optional<std::vector<std::int64_t>> expected;
    };
    const std::vector<Case> cases{
        {"'shape': (35, 768)", std::vector<std::int64_t>{35, 768}},
        {"'shape': (768,)", std::vector<std::int64_t>{768}},
        {"'shape': ()", std::vector<std::int64_t>{}},
        {"'shape':(+4, -2 , x, 9)", std::vector<std::int64_t>{4, -2, 9}},
        {"'shape': (99999999999999999999, 3)", std::vector<std::int64_t>{3}},
        {"'shape': [3]", std::nullopt},
        {"'shape': (3", std::nullopt},
        {"'dims': (3,)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string header = "{'descr': '<f4', " + c.shape + "}\n";
        std::string bytes = "\x93NUMPY\x01";
        bytes.push_back(0);
        bytes += modelfixtures::le16(static_cast<std::uint16_t>(header.size())) + header;
        const auto a = readNPYFloat32(bytes);
        ASSERT_EQ(a.has_value(), c.expected.has_value());
        if (a) {
            EXPECT_EQ(a->shape, *c.expected);
        }
    }
}

TEST(ReadNPYFloat32, ARaggedTailIsDropped) {
    const auto a = readNPYFloat32(fixtureBytes("broken/npy/ragged-tail.npy"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->values.size(), 3u);
}

}  // namespace
}  // namespace lumivex
