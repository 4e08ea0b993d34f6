#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex {

// Domains in normal host form, in file order, with an index that tells whether a host in normal
// form is one of them or a subdomain of one: the host itself and each part of it after a dot is
// looked up once, when some domain is as long as it, instead of compared with every domain.
class DomainList {
  public:
    DomainList() = default;
    explicit DomainList(std::vector<std::string> domains);

    const std::vector<std::string>& domains() const { return domains_; }
    std::size_t size() const { return domains_.size(); }
    bool empty() const { return domains_.empty(); }
    auto begin() const { return domains_.begin(); }
    auto end() const { return domains_.end(); }

    // Whether the host (already in normal form) is one of the domains or a subdomain of one.
    bool covers(std::string_view normalHost) const;

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // A domain's hash and its place in `domains_`; a slot with no domain has the place kNone.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t place = kNone;
    };

    bool holds(std::string_view suffix) const;

    std::vector<std::string> domains_;
    // Open addressing: at least twice as many slots as domains, a power of two, probed in turn
    // from the hash's own slot. Empty for an empty list.
    std::vector<Slot> slots_;
    // Bit n is set when a domain is n bytes long; bit 63 stands for every length from 63 on.
    std::uint64_t lengths_ = 0;
    std::size_t shortest_ = 0;
};

}  // namespace lumivex
