// The settings file: any bytes load or are set aside, never crash; what loads comes back the same
// after a write and a reopen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumivex/platform/storage/UserDefaults.h"
#include "support/TestMemoryFileSystem.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumivex::testing::TestMemoryFileSystem fs;
    const std::string path = FileDefaults::defaultPath(fs);
    fs.put(path, std::string(reinterpret_cast<const char*>(data), size));
    FileDefaults first(fs, path);
    for (const auto& key : first.keys()) {
        (void)first.data(key);
        (void)first.string(key);
        (void)first.number(key);
        (void)first.integer(key);
        (void)first.boolean(key);
        (void)first.stringArray(key);
        (void)first.dictionary(key);
    }
    first.setBool("fuzz.written", true);
    if (first.lastWriteError()) __builtin_trap();

    FileDefaults second(fs, path);
    if (second.loadError()) __builtin_trap();
    for (const auto& key : first.keys()) {
        if (second.object(key) != first.object(key)) __builtin_trap();
    }
    if (second.keys() != first.keys()) __builtin_trap();
    return 0;
}
