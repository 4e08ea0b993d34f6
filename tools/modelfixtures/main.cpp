// Writes the model file fixtures (a complete resource set and every broken variant) into a
// folder, and prints the pin of the embedding model stub.
//
//     modelfixtures <folder>

#include <cstdio>
#include <string>

#include "lumivex/platform/storage/FileSystem.h"
#include "tools/modelfixtures/ModelFixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelfixtures <folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    lumivex::PosixFileSystem fs;
    std::size_t written = 0;
    auto files = lumivex::modelfixtures::allFixtures();
    for (auto& f : lumivex::modelfixtures::largeFixtures()) files.push_back(std::move(f));
    for (const auto& f : files) {
        const std::string path = lumivex::joinPath(root, f.path);
        if (auto e = fs.createDirectories(lumivex::parentPath(path), 0755)) {
            std::fprintf(stderr, "modelfixtures: %s\n", e->message.c_str());
            return 1;
        }
        if (auto e = fs.writeAtomically(path, f.bytes, 0644)) {
            std::fprintf(stderr, "modelfixtures: %s\n", e->message.c_str());
            return 1;
        }
        ++written;
    }
    const auto pin = lumivex::modelfixtures::pinOf(lumivex::modelfixtures::embeddingModelStub());
    std::printf("%zu files written to %s\nmodel pin: sha256 %s, %lld bytes\n", written,
                root.c_str(), pin.sha256.c_str(), static_cast<long long>(pin.size));
    return 0;
}
