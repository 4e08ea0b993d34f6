// The simulator's scenario files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lumivex/scenario/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)lumivex::sim::Scenario::parse(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
