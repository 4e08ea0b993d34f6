#include "lumivex/observation/DomainList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace lumivex {

namespace {

std::uint64_t lengthBit(std::size_t length) {
    return std::uint64_t{1} << std::min<std::size_t>(length, 63);
}

// A quick hash for short texts such as domains: eight bytes at a time, the last eight read where
// they end (overlapping the ones before), a text shorter than eight bytes as one word.
std::uint64_t hashOf(std::string_view s) {
    std::uint64_t hash = s.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    };
    const auto wordAt = [&s](std::size_t i) {
        std::uint64_t word = 0;
        std::memcpy(&word, s.data() + i, sizeof word);
        return word;
    };
    if (s.size() >= 8) {
        for (std::size_t i = 0; i + 8 < s.size(); i += 8) mix(wordAt(i));
        mix(wordAt(s.size() - 8));
    } else {
        std::uint64_t word = 0;
        for (const char c : s) word = word << 8 | static_cast<unsigned char>(c);
        mix(word);
    }
    return hash;
}

}  // namespace

DomainList::DomainList(std::vector<std::string> domains) : domains_(std::move(domains)) {
    if (domains_.empty()) return;
    slots_.resize(std::bit_ceil(domains_.size() * 2));
    const std::size_t mask = slots_.size() - 1;
    shortest_ = domains_.front().size();
    for (std::size_t place = 0; place < domains_.size(); ++place) {
        const std::string& domain = domains_[place];
        const std::uint64_t hash = hashOf(domain);
        std::size_t i = hash & mask;
        while (slots_[i].place != kNone) i = (i + 1) & mask;
        slots_[i] = {hash, static_cast<std::uint32_t>(place)};
        lengths_ |= lengthBit(domain.size());
        shortest_ = std::min(shortest_, domain.size());
    }
}

bool DomainList::holds(std::string_view suffix) const {
    if ((lengths_ & lengthBit(suffix.size())) == 0) return false;
    const std::uint64_t hash = hashOf(suffix);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].place != kNone; i = (i + 1) & mask) {
        if (slots_[i].hash == hash && domains_[slots_[i].place] == suffix) return true;
    }
    return false;
}

bool DomainList::covers(std::string_view normalHost) const {
    // The host, then what follows each of its dots while it is long enough to be a domain: a
    // domain matches at a label boundary only, never inside a label.
    for (std::string_view rest = normalHost; !slots_.empty() && rest.size() >= shortest_;) {
        if (holds(rest)) return true;
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return false;
}

}  // namespace lumivex
