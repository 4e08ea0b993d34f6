#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lumivex/observation/DomainList.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// The detector's fixed tables: the known browsers and which of them are built on Chromium, the
// built-in Adult and Gambling domains, the moderated platforms and apps, the categories
// applications declare, and the names browsers sign their windows' titles with. They live in one
// data file, "resources/observation/detector-tables.json", read once and never changed afterwards;
// safe to read from any thread.
struct DetectorTables {
    // Hashes a text of any string type the same way, so that a look-up by a view makes no string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };

    // Bundle identifier → display name. Hashed: each tick of a browser in front looks its
    // identifier and name up several times.
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>
        browserNamesByBundleIdentifier;
    // The display names of that map.
    std::unordered_set<std::string, TextHash, std::equal_to<>> browsers;
    // The display names of the browsers built on Chromium, which share their pages over the
    // accessibility bus only when started with an option of their own. The file may leave the
    // list out (none then).
    std::unordered_set<std::string, TextHash, std::equal_to<>> chromiumBased;
    // Registrable domains in normal host form, in file order.
    DomainList adultDomains;
    DomainList gamblingDomains;
    DomainList moderatedPlatforms;
    std::set<std::string, std::less<>> moderatedAppBundles;
    // Lower-case names tested as substrings of an application's lower-cased name, in file order.
    std::vector<std::string> moderatedAppNames;
    // Declared "LSApplicationCategoryType" → category name, compared exactly.
    std::map<std::string, std::string, std::less<>> applicationCategoryMap;
    // The names browsers sign their windows' titles with ("Page — Mozilla Firefox"): each known
    // browser's display name and the names the file lists for it, each once.
    std::vector<std::string> browserTitleNames;

    // Reads the tables from the data file's JSON text. Every entry is checked (domains must be in
    // normal host form, names in lower case, categories among the eight, Chromium-based browsers
    // among the browsers); the first fault comes back as an error naming the key and the entry.
    // Keys the tables do not use are passed over, so an older file still reads.
    static Result<DetectorTables> parse(std::string_view jsonText);
    static Result<DetectorTables> load(const FileSystem& fileSystem, const std::string& path);

    // The data file in the source tree's resources.
    static std::string bundledPath();
    // The bundled tables, loaded on first use. When the file cannot be read or is faulty the
    // tables are empty (no browser, no built-in domain) and `sharedLoadError` says why, so the
    // caller can show a health warning while the classifier goes on protecting.
    static const std::shared_ptr<const DetectorTables>& shared();
    static const Status& sharedLoadError();
};

}  // namespace lumivex
