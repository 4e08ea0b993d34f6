// The embedding model's GGUF header, in memory and read from a file in pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lumivex/classifier/model/GGUFHeader.h"
#include "support/TestMemoryFileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto facts = lumivex::GGUFHeader::parse(input);
    lumivex::testing::TestMemoryFileSystem fs;
    fs.put("/model.gguf", std::string(input));
    if (lumivex::GGUFHeader::readFacts(fs, "/model.gguf") != facts) __builtin_trap();
    return 0;
}
