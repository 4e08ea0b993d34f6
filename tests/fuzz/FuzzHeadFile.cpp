// The native tier's head file ("head.json").
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lumivex/classifier/NativeHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)lumivex::loadNativeHead(input, 2);
    (void)lumivex::loadNativeHead(input, 384);
    return 0;
}
