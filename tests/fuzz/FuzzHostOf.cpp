// Host normalisation: whatever it gives, it takes back, unchanged or with one more "www." gone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/text/Host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto host = lumivex::Detector::hostOf(input);
    if (!host) return 0;
    if (host->size() > 253 || host->empty()) __builtin_trap();
    const auto again = lumivex::Detector::hostOf(*host);
    if (!again) __builtin_trap();
    if (*again != *host && !(host->starts_with("www.") && *again == host->substr(4)))
        __builtin_trap();
    (void)lumivex::Detector::matchingRuleDomain(input,
                                                std::vector<std::string>{*host, "example.com"});
    return 0;
}
