// lumivex-sim: runs the engine on a simulated desktop in virtual time from a scenario file and
// prints what the engine records.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "Simulation.h"
#include "lumivex/scenario/Scenario.h"

int main(int argc, char** argv) {
    using lumivex::sim::Simulation;
    Simulation::Detail detail = Simulation::Detail::everything;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--quiet") {
            detail = Simulation::Detail::doorsAnswersAndEvents;
        } else if (!path && !arg.starts_with("--")) {
            path = argv[i];
        } else {
            path = nullptr;
            break;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: lumivex-sim [--quiet] <scenario.json>\n");
        return 2;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "lumivex-sim: cannot read %s\n", path);
        return 1;
    }
    // A scenario is a small file; anything beyond 16 MB is refused rather than read.
    constexpr std::streamsize kLargest = 16 * 1024 * 1024;
    std::string text(static_cast<std::size_t>(kLargest) + 1, '\0');
    file.read(text.data(), kLargest + 1);
    if (file.gcount() > kLargest) {
        std::fprintf(stderr, "lumivex-sim: %s is too large for a scenario\n", path);
        return 1;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));

    auto scenario = lumivex::sim::Scenario::parse(text);
    if (!scenario) {
        std::fprintf(stderr, "lumivex-sim: %s: %s\n", path, scenario.error().message.c_str());
        return 1;
    }
    Simulation simulation(
        std::move(*scenario), [](const std::string& line) { std::cout << line << '\n'; }, detail);
    simulation.run();
    std::cout.flush();
    return 0;
}
