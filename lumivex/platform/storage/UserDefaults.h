#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex {

// The preferences domain every store reads and writes. Values keep their kind apart: data (a JSON
// binary value), string, number (integer or double), bool, array and dictionary, so readers can
// ask "is it a number", "an array of all strings", "any object".
class UserDefaults {
  public:
    virtual ~UserDefaults() = default;

    virtual std::optional<Json> object(std::string_view key) const = 0;
    virtual void set(std::string_view key, Json value) = 0;
    virtual void remove(std::string_view key) = 0;
    virtual std::vector<std::string> keys() const = 0;

    bool contains(std::string_view key) const { return object(key).has_value(); }

    // The failure of the most recent write to the backing store (or of a value it refused), if
    // it failed. A store that keeps values only in memory never fails.
    virtual Status lastWriteError() const { return std::nullopt; }

    // Typed reads: none when the key is absent or holds another kind.
    std::optional<std::string> data(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;  // integer or double, never bool
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<Json> array(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;  // all strings
    std::optional<Json> dictionary(std::string_view key) const;

    void setData(std::string_view key, std::string_view bytes);
    void setString(std::string_view key, std::string_view value) {
        set(key, Json(std::string(value)));
    }
    void setDouble(std::string_view key, double value) { set(key, Json(value)); }
    void setInteger(std::string_view key, std::int64_t value) { set(key, Json(value)); }
    void setBool(std::string_view key, bool value) { set(key, Json(value)); }

    // Told after the value under `key` changed (set or removed).
    [[nodiscard]] Subscription onChange(std::string key, std::function<void()> observer);

  protected:
    void notify(std::string_view key);

  private:
    Signal<std::string> changed_;
};

class MemoryDefaults final : public UserDefaults {
  public:
    std::optional<Json> object(std::string_view key) const override;
    void set(std::string_view key, Json value) override;
    void remove(std::string_view key) override;
    std::vector<std::string> keys() const override;

  private:
    std::map<std::string, Json, std::less<>> values_;
};

// User defaults kept in one JSON file (in the XDG config folder), rewritten atomically and
// durably on every change: once `set` or `remove` returns without `lastWriteError`, a crash or a
// power loss leaves that change in place, never an older file nor a mix of two. A file that cannot
// be read (damaged, not UTF-8, or nested deeper than the JSON reader allows) is kept aside under
// "<name>.unreadable-<n>" before anything is written over it, and the problem is reported by
// `loadError` and `setAside`; when it cannot be moved aside, nothing is ever written over it.
// Opening also removes the temp files of rewrites a crash interrupted.
//
// Nesting: what the store writes, it reads back. A value whose written form nests arrays and
// objects deeper than kMaxValueDepth levels is refused by `set` (the key keeps its value, and
// `lastWriteError` names the key); one found in a file is left out on reading while the other
// settings load, and the file as it was is copied aside first.
class FileDefaults final : public UserDefaults {
  public:
    FileDefaults(FileSystem& fs, std::string path);
    static std::string defaultPath(const FileSystem& fs, std::string_view domain = "lumivex");

    std::optional<Json> object(std::string_view key) const override;
    void set(std::string_view key, Json value) override;
    void remove(std::string_view key) override;
    std::vector<std::string> keys() const override;

    // The deepest nesting of a value's written form (a data value and a dictionary that reads
    // like one count one level more); with the file's own object, a file stays within 65.
    static constexpr std::size_t kMaxValueDepth = 64;

    const std::optional<std::string>& loadError() const { return loadError_; }
    // Where the file as it was is kept, when opening set it aside (none when it could not be).
    const std::optional<std::string>& setAside() const { return setAside_; }
    // The settings left out of a file that was otherwise read (too deep to keep).
    const std::vector<std::string>& leftOut() const { return leftOut_; }
    Status lastWriteError() const override { return lastWriteError_; }

  private:
    void save();
    std::string nextAsidePath() const;

    FileSystem& fs_;
    std::string path_;
    std::map<std::string, Json, std::less<>> values_;
    std::optional<std::string> loadError_;
    std::optional<std::string> setAside_;
    std::vector<std::string> leftOut_;
    // The unreadable file still stands at the path (moving it aside failed): nothing is written.
    bool unreadableInPlace_ = false;
    Status lastWriteError_;
};

}  // namespace lumivex
