#include "lumivex/observation/DomainList.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "lumivex/platform/text/ShortTextHash.h"

namespace lumivex {

namespace {

std::uint64_t lengthBit(std::size_t length) {
    return std::uint64_t{1} << std::min<std::size_t>(length, 63);
}

}  // namespace

DomainList::DomainList(std::vector<std::string> domains) : domains_(std::move(domains)) {
    if (domains_.empty()) return;
    slots_.resize(std::bit_ceil(domains_.size() * 2));
    const std::size_t mask = slots_.size() - 1;
    shortest_ = domains_.front().size();
    for (std::size_t place = 0; place < domains_.size(); ++place) {
        const std::string& domain = domains_[place];
        const std::uint64_t hash = shortTextHash(domain);
        std::size_t i = hash & mask;
        while (slots_[i].place != kNone) i = (i + 1) & mask;
        slots_[i] = {hash, static_cast<std::uint32_t>(place)};
        lengths_ |= lengthBit(domain.size());
        shortest_ = std::min(shortest_, domain.size());
    }
}

bool DomainList::holds(std::string_view suffix) const {
    if ((lengths_ & lengthBit(suffix.size())) == 0) return false;
    const std::uint64_t hash = shortTextHash(suffix);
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
