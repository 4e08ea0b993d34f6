#include "lumivex/platform/UserDefaults.h"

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
}  // namespace

FileDefaults::FileDefaults(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    removeLeftoverTempFiles(fs_, path_);
    if (!fs_.exists(path_)) return;
    auto text = fs_.read(path_);
    std::optional<Json> parsed;
    // Written back, a value may gain one wrapper per level (a dictionary that reads like a data
    // value): a file is read only when that still leaves it within the reader's depth limit, so
    // no file this store writes is one it cannot read again.
    if (text && json::nestingWithin(*text, json::kMaxDepth / 2)) parsed = json::parse(*text);
    if (parsed && parsed->is_object()) {
        for (auto it = parsed->begin(); it != parsed->end(); ++it)
            values_[it.key()] = fromDisk(it.value());
        // A writer killed before its folder was synced leaves a file no disk holds yet: what this
        // launch goes by must not turn back into an older file at a power cut.
        (void)fs_.sync(path_);
        return;
    }
    // Keep the unreadable file before anything can overwrite it.
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path_ + ".unreadable-" + std::to_string(n);
        if (!fs_.exists(aside)) break;
    }
    const auto moved = fs_.rename(path_, aside);
    loadError_ = text ? "The settings file could not be read; it was kept as " + aside
                      : "The settings file could not be opened: " + text.error().message;
    if (moved) {
        loadError_ = *loadError_ + " (and could not be moved aside: " + moved->message + ")";
        unreadableInPlace_ = true;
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
