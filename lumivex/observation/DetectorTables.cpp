#include "lumivex/observation/DetectorTables.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <set>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/Resources.h"
#include "lumivex/platform/text/CategoryNames.h"
#include "lumivex/platform/text/Host.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;

Error fault(std::string message) {
    return Error{EINVAL, "detector tables: " + std::move(message)};
}

std::string inQuotes(std::string_view s) {
    return "\"" + text::escapeLineBreaks(s) + "\"";
}

// A required array of non-empty strings without repeats.
Result<std::vector<std::string>> stringList(const Json& root, const char* key) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_array())
        return fault(inQuotes(key) + " must be a list of texts");
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& item : *it) {
        if (!item.is_string() || item.get<std::string>().empty()) {
            return fault(inQuotes(key) + " holds an entry that is not a non-empty text");
        }
        auto value = item.get<std::string>();
        if (!seen.insert(value).second) return fault(inQuotes(key) + " repeats " + inQuotes(value));
        out.push_back(std::move(value));
    }
    return out;
}

// A required object whose values are non-empty texts.
Result<std::map<std::string, std::string, std::less<>>> stringMap(const Json& root,
                                                                  const char* key) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_object())
        return fault(inQuotes(key) + " must be an object of texts");
    std::map<std::string, std::string, std::less<>> out;
    for (const auto& [k, v] : it->items()) {
        if (k.empty() || !v.is_string() || v.get<std::string>().empty()) {
            return fault(inQuotes(key) + " entry " + inQuotes(k) + " must map to a non-empty text");
        }
        out.emplace(k, v.get<std::string>());
    }
    return out;
}

Result<std::vector<std::string>> domainList(const Json& root, const char* key) {
    auto list = stringList(root, key);
    if (!list) return list.error();
    for (const auto& domain : *list) {
        if (Detector::hostOf(domain) != domain) {
            return fault(inQuotes(key) + " entry " + inQuotes(domain) +
                         " is not a host in normal form");
        }
    }
    return list;
}

}  // namespace

Result<DetectorTables> DetectorTables::parse(std::string_view jsonText) {
    const auto root = json::parse(jsonText);
    if (!root || !root->is_object()) return fault("the file is not a JSON object");
    DetectorTables t;

    auto browserMap = stringMap(*root, "browsers");
    if (!browserMap) return browserMap.error();
    t.browserNamesByBundleIdentifier.insert(std::make_move_iterator(browserMap->begin()),
                                            std::make_move_iterator(browserMap->end()));
    for (const auto& [id, name] : t.browserNamesByBundleIdentifier) t.browsers.insert(name);

    // Optional: a file from before the list names no browser as Chromium-based.
    if (root->contains("chromiumBased")) {
        auto chromium = stringList(*root, "chromiumBased");
        if (!chromium) return chromium.error();
        for (auto& name : *chromium) {
            if (!t.browsers.contains(name)) {
                return fault("\"chromiumBased\" entry " + inQuotes(name) +
                             " is no browser of \"browsers\"");
            }
            t.chromiumBased.insert(std::move(name));
        }
    }

    auto adult = domainList(*root, "adultDomains");
    if (!adult) return adult.error();
    t.adultDomains = DomainList(std::move(*adult));
    auto gambling = domainList(*root, "gamblingDomains");
    if (!gambling) return gambling.error();
    t.gamblingDomains = DomainList(std::move(*gambling));
    auto moderated = domainList(*root, "moderatedPlatforms");
    if (!moderated) return moderated.error();
    t.moderatedPlatforms = DomainList(std::move(*moderated));

    auto bundles = stringList(*root, "moderatedAppBundles");
    if (!bundles) return bundles.error();
    t.moderatedAppBundles.insert(bundles->begin(), bundles->end());

    auto names = stringList(*root, "moderatedAppNames");
    if (!names) return names.error();
    for (const auto& name : *names) {
        if (text::lowercase(name) != name) {
            return fault("\"moderatedAppNames\" entry " + inQuotes(name) + " is not in lower case");
        }
    }
    t.moderatedAppNames = std::move(*names);

    auto categories = stringMap(*root, "applicationCategories");
    if (!categories) return categories.error();
    for (const auto& [declared, category] : *categories) {
        if (!isVocabularyCategory(category)) {
            return fault("\"applicationCategories\" entry " + inQuotes(declared) + " maps to " +
                         inQuotes(category) + ", which is no category");
        }
    }
    t.applicationCategoryMap = std::move(*categories);

    // Display name → the names its windows sign titles with; every key a browser of the table.
    const auto signatures = root->find("browserTitleNames");
    if (signatures == root->end() || !signatures->is_object())
        return fault("\"browserTitleNames\" must be an object of lists of texts");
    std::set<std::string, std::less<>> titleNames;
    for (const auto& name : t.browsers) titleNames.insert(name);
    for (const auto& [browser, listed] : signatures->items()) {
        if (!t.browsers.contains(browser)) {
            return fault("\"browserTitleNames\" entry " + inQuotes(browser) +
                         " is no browser of \"browsers\"");
        }
        if (!listed.is_array()) {
            return fault("\"browserTitleNames\" entry " + inQuotes(browser) +
                         " must be a list of texts");
        }
        for (const auto& name : listed) {
            if (!name.is_string() || name.get<std::string>().empty()) {
                return fault("\"browserTitleNames\" entry " + inQuotes(browser) +
                             " holds an entry that is not a non-empty text");
            }
            titleNames.insert(name.get<std::string>());
        }
    }
    t.browserTitleNames.assign(titleNames.begin(), titleNames.end());
    return t;
}

Result<DetectorTables> DetectorTables::load(const FileSystem& fileSystem, const std::string& path) {
    if (const auto info = fileSystem.info(path); info && info->size > kMaxFileBytes) {
        return fault(path + " is larger than 1 MiB");
    }
    auto bytes = fileSystem.read(path);
    if (!bytes) {
        return Error{bytes.error().code,
                     "detector tables: cannot read " + path + ": " + bytes.error().message};
    }
    auto tables = parse(*bytes);
    if (!tables) return Error{tables.error().code, tables.error().message + " (" + path + ")"};
    return tables;
}

std::string DetectorTables::bundledPath() {
    const auto& folder = resources::directory();
    return folder.empty() ? std::string() : joinPath(folder, "observation/detector-tables.json");
}

namespace {
struct SharedTables {
    std::shared_ptr<const DetectorTables> tables;
    Status error;
};

const SharedTables& sharedTables() {
    static const SharedTables shared = [] {
        SharedTables s;
        PosixFileSystem fileSystem;
        auto loaded = DetectorTables::load(fileSystem, DetectorTables::bundledPath());
        if (loaded) {
            s.tables = std::make_shared<const DetectorTables>(std::move(*loaded));
        } else {
            s.tables = std::make_shared<const DetectorTables>();
            s.error = loaded.error();
        }
        return s;
    }();
    return shared;
}
}  // namespace

const std::shared_ptr<const DetectorTables>& DetectorTables::shared() {
    return sharedTables().tables;
}

const Status& DetectorTables::sharedLoadError() {
    return sharedTables().error;
}

}  // namespace lumivex
