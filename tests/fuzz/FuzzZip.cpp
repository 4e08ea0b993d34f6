// ZIP archives (the head archive), and the NumPy arrays inside them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lumivex/classifier/model/FlatModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto entries = lumivex::FlatModelData::readZIPEntries(input);
    if (!entries) return 0;
    for (const auto& [name, bytes] : *entries) (void)lumivex::FlatModelData::readNPYFloat32(bytes);
    return 0;
}
