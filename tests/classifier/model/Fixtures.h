#pragma once

#include <string>
#include <vector>

#include "lumivex/platform/storage/FileSystem.h"
#include "support/TestMemoryFileSystem.h"
#include "tools/modelfixtures/ModelFixtures.h"

namespace lumivex::testing {

// Where the fixture set sits in a test's in-memory file system.
inline const std::string fixtureRoot = "/fx";

inline const std::vector<modelfixtures::FixtureFile>& fixtureSet() {
    static const auto files = modelfixtures::allFixtures();
    return files;
}

inline const std::string& fixtureBytes(const std::string& path) {
    for (const auto& f : fixtureSet()) {
        if (f.path == path) return f.bytes;
    }
    throw std::runtime_error("no fixture " + path);
}

inline std::string fixturePath(const std::string& relative) {
    return joinPath(fixtureRoot, relative);
}

inline void installFixtures(TestMemoryFileSystem& fs) {
    for (const auto& f : fixtureSet()) fs.put(fixturePath(f.path), f.bytes);
}

}  // namespace lumivex::testing
