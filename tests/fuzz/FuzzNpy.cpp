// NumPy ".npy" arrays of 32-bit floats.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lumivex/classifier/model/FlatModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto array = lumivex::FlatModelData::readNPYFloat32(input);
    if (array && array->values.size() * 4 > size) __builtin_trap();
    return 0;
}
