// lumivex-sim: runs the engine on a simulated desktop in virtual time from a scenario file and
// prints what the engine records.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Scenario.h"
#include "Simulation.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumivex-sim <scenario.json>\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "lumivex-sim: cannot read %s\n", argv[1]);
        return 1;
    }
    // A scenario is a small file; anything beyond 16 MB is refused rather than read.
    constexpr std::streamsize kLargest = 16 * 1024 * 1024;
    std::string text(static_cast<std::size_t>(kLargest) + 1, '\0');
    file.read(text.data(), kLargest + 1);
    if (file.gcount() > kLargest) {
        std::fprintf(stderr, "lumivex-sim: %s is too large for a scenario\n", argv[1]);
        return 1;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));

    auto scenario = lumivex::sim::Scenario::parse(text);
    if (!scenario) {
        std::fprintf(stderr, "lumivex-sim: %s: %s\n", argv[1], scenario.error().message.c_str());
        return 1;
    }
    lumivex::sim::Simulation simulation(std::move(*scenario),
                                        [](const std::string& line) { std::cout << line << '\n'; });
    simulation.run();
    std::cout.flush();
    return 0;
}
