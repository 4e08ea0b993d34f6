#include "lumivex/platform/storage/UserDefaults.h"

#include <cerrno>

namespace lumivex {

std::optional<std::string> UserDefaults::data(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->is_binary()) return std::nullopt;
    const auto& bin = v->get_binary();
    return std::string(reinterpret_cast<const char*>(bin.data()), bin.size());
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<double> UserDefaults::number(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const {
    auto v = object(key);
    if (!v || !(v->is_number_integer() || v->is_number_unsigned())) return std::nullopt;
    return v->get<std::int64_t>();
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<Json> UserDefaults::array(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->is_array()) return std::nullopt;
    return v;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const {
    auto v = array(key);
    if (!v) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : *v) {
        if (!e.is_string()) return std::nullopt;
        out.push_back(e.get<std::string>());
    }
    return out;
}

std::optional<Json> UserDefaults::dictionary(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

void UserDefaults::setData(std::string_view key, std::string_view bytes) {
    set(key, Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

Subscription UserDefaults::onChange(std::string key, std::function<void()> observer) {
    return changed_.subscribe(
        [key = std::move(key), observer = std::move(observer)](const std::string& k) {
            if (k == key) observer();
        });
}

void UserDefaults::notify(std::string_view key) {
    changed_.emit(std::string(key));
}

// ---- MemoryDefaults ----

std::optional<Json> MemoryDefaults::object(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryDefaults::set(std::string_view key, Json value) {
    values_[std::string(key)] = std::move(value);
    notify(key);
}

void MemoryDefaults::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        notify(key);
    }
}

std::vector<std::string> MemoryDefaults::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

// ---- FileDefaults ----
//
// On disk every value is JSON; data values are written as {"$data": "<base64>"}, and a
// dictionary that would read as such a wrapper is itself wrapped as {"$dict": {...}}.

namespace {
Json toDisk(const Json& v) {
    if (v.is_binary()) {
        const auto& bin = v.get_binary();
        return Json{{"$data", json::base64Encode(std::string_view(
                                  reinterpret_cast<const char*>(bin.data()), bin.size()))}};
    }
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(toDisk(e));
        return out;
    }
    if (v.is_object()) {
        Json out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = toDisk(it.value());
        if (out.size() == 1 && (out.contains("$data") || out.contains("$dict")))
            return Json{{"$dict", out}};
        return out;
    }
    return v;
}

Json fromDisk(const Json& v) {
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(fromDisk(e));
        return out;
    }
    if (v.is_object()) {
        if (v.size() == 1 && v.contains("$data") && v["$data"].is_string()) {
            if (auto bytes = json::base64Decode(v["$data"].get<std::string>())) {
                return Json::binary(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
            }
        }
        const Json& inner =
            (v.size() == 1 && v.contains("$dict") && v["$dict"].is_object()) ? v["$dict"] : v;
        Json out = Json::object();
        for (auto it = inner.begin(); it != inner.end(); ++it) out[it.key()] = fromDisk(it.value());
        return out;
    }
    return v;
}

// How deep `value` nests once written (toDisk): a data value is one object, and a dictionary that
// would read like a wrapper gains one. Whether that stays within `budget` levels; never descends
// further than that, however deep the value.
bool storedWithin(const Json& value, std::size_t budget) {
    if (value.is_binary()) return budget >= 1;
    if (!value.is_array() && !value.is_object()) return true;
    std::size_t levels = 1;
    if (value.is_object() && value.size() == 1 &&
        (value.contains("$data") || value.contains("$dict")))
        levels = 2;
    if (budget < levels) return false;
    for (const auto& element : value) {
        if (!storedWithin(element, budget - levels)) return false;
    }
    return true;
}

}  // namespace

FileDefaults::FileDefaults(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    removeLeftoverTempFiles(fs_, path_);
    if (!fs_.exists(path_)) return;
    auto text = fs_.read(path_);
    std::optional<Json> parsed;
    if (text) parsed = json::parse(*text);
    if (parsed && parsed->is_object()) {
        auto& tooDeep = leftOut_;
        for (auto it = parsed->begin(); it != parsed->end(); ++it) {
            Json value = fromDisk(it.value());
            // What this store would not write, it does not keep either: held, it would be written
            // back as a file no later launch could read.
            if (storedWithin(value, kMaxValueDepth)) {
                values_[it.key()] = std::move(value);
            } else {
                tooDeep.push_back(it.key());
            }
        }
        if (tooDeep.empty()) {
            // A writer killed before its folder was synced leaves a file no disk holds yet: what
            // this launch goes by must not turn back into an older file at a power cut.
            (void)fs_.sync(path_);
            return;
        }
        // The other settings are kept; the file as it was is copied aside before the next write
        // drops the values that were left out.
        std::string names;
        for (const auto& key : tooDeep) names += (names.empty() ? "" : ", ") + key;
        setAside_ = nextAsidePath();
        if (auto failed = fs_.writeAtomically(*setAside_, *text, 0600)) {
            loadError_ = "Settings nested too deeply to keep (" + names +
                         ") could not be copied aside: " + failed->message;
            setAside_.reset();
            unreadableInPlace_ = true;
            return;
        }
        loadError_ = "Settings nested too deeply to keep were left out (" + names +
                     "); the file as it was is kept as " + *setAside_;
        return;
    }
    // Keep the unreadable file before anything can overwrite it.
    const std::string aside = nextAsidePath();
    const auto moved = fs_.rename(path_, aside);
    loadError_ = text ? "The settings file could not be read; it was kept as " + aside
                      : "The settings file could not be opened (" + text.error().message +
                            "); it was kept as " + aside;
    if (moved) {
        loadError_ = (text ? "The settings file could not be read"
                           : "The settings file could not be opened: " + text.error().message) +
                     " (and could not be moved aside: " + moved->message + ")";
        unreadableInPlace_ = true;
    } else {
        setAside_ = aside;
    }
}

std::string FileDefaults::nextAsidePath() const {
    for (int n = 1;; ++n) {
        std::string aside = path_ + ".unreadable-" + std::to_string(n);
        if (!fs_.exists(aside)) return aside;
    }
}

std::string FileDefaults::defaultPath(const FileSystem& fs, std::string_view domain) {
    return joinPath(joinPath(fs.configHome(), "lumivex"), std::string(domain) + ".json");
}

std::optional<Json> FileDefaults::object(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FileDefaults::set(std::string_view key, Json value) {
    if (!storedWithin(value, kMaxValueDepth)) {
        // Never written, so never a file the next launch cannot read; the key keeps what it had
        // and every other setting is untouched.
        lastWriteError_ =
            Error{E2BIG, "The setting \"" + std::string(key) + "\" was not saved: it is nested " +
                             "deeper than " + std::to_string(kMaxValueDepth) + " levels."};
        return;
    }
    // The same value again writes nothing, unless the last write failed: then it is retried.
    const auto it = values_.find(key);
    const bool unchanged = it != values_.end() && it->second == value;
    if (!unchanged || lastWriteError_) {
        values_[std::string(key)] = std::move(value);
        save();
    }
    notify(key);
}

void FileDefaults::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        save();
        notify(key);
    }
}

std::vector<std::string> FileDefaults::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

void FileDefaults::save() {
    if (unreadableInPlace_) {
        // The unreadable file could not be moved aside: never write over it.
        lastWriteError_ = Error{EEXIST, *loadError_};
        return;
    }
    Json out = Json::object();
    for (const auto& [k, v] : values_) out[k] = toDisk(v);
    if (auto e = fs_.createDirectories(parentPath(path_), 0700)) {
        lastWriteError_ = e;
        return;
    }
    lastWriteError_ = fs_.writeAtomically(path_, json::dump(out), 0600);
}

}  // namespace lumivex
