#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lumivex/platform/text/NativeResult.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// A cached verdict: the result, when it was stored (monotonic seconds), and whether the accurate
// tier produced it.
struct CachedVerdict {
    NativeResult result;
    TimeInterval at = 0;
    bool gemma = false;
};

// The classifier front's short-lived verdict cache: entries live 600 s, at most 256 keys, oldest
// key evicted first. Every key holds exactly one place in the eviction order.
class VerdictCache {
  public:
    // A key's text with its hash, worked out once when the key is made: the look-up that misses
    // and the store that follows it, a moment later, do not hash the text again.
    class Key {
      public:
        Key(std::string text);                             // NOLINT: implicit, a key is its text
        Key(const char* text) : Key(std::string(text)) {}  // NOLINT

        const std::string& text() const { return text_; }
        std::size_t hash() const { return hash_; }
        bool operator==(const Key& other) const {
            return hash_ == other.hash_ && text_ == other.text_;
        }

      private:
        std::string text_;
        std::size_t hash_;
    };

    static constexpr TimeInterval lifetime = 600;
    static constexpr std::size_t capacity = 256;
    static constexpr std::size_t keyTextLimit = 1500;  // characters of normalised text in a key

    // The host in lower case, a tab, then the text in lower case with its digits and other numeric
    // characters dropped, its runs of white space made one blank and leading white space removed,
    // cut after 1500 characters. Texts that differ only in digits, spacing or case share a key.
    static std::string key(std::string_view host, std::string_view text);

    // The entry under `key` when it is younger than 600 s and came from the accurate tier or the
    // accurate tier is not ready; any other entry under `key` is dropped, with its place.
    std::optional<CachedVerdict> lookup(const Key& key, TimeInterval now, bool accurateReady);
    // Stores a verdict, replacing the entry under `key` (which keeps its place); a new key beyond
    // the 256th evicts the oldest key.
    void store(Key key, NativeResult result, TimeInterval now, bool gemma);
    void clear();

    std::size_t size() const { return entries_.size(); }
    bool contains(const Key& key) const { return entries_.contains(key); }
    // Keys oldest first.
    std::vector<std::string> order() const;

  private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept { return key.hash(); }
    };
    struct Entry {
        CachedVerdict verdict;
        std::list<const Key*>::iterator place;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // The keys oldest first, pointing at the entries' own keys: an element of the map stays
    // where it is while it is in the map, so a key is held once.
    std::list<const Key*> order_;
};

}  // namespace lumivex
