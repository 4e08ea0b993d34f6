#pragma once

#include <optional>
#include <string>
#include <string_view>

// Host normalisation: the one rule every part of the system uses to compare hosts (exact site
// rules, the domain tables, the browser and Accessibility intake, the outcome watch, Leave).
// Pure functions; safe on any thread.
namespace lumivex::Detector {

// The normal form of an address or a bare host: trimmed, lower case, no scheme, port, path,
// query or fragment, no leading or trailing dots, one leading "www." removed, and each label
// written in Punycode ("xn--bcher-kva", as browsers give an internationalised host) in its
// letters ("bücher"). None for anything that is not an http or https address of a dotted host
// made of letters, digits, "-" and ".", at most 253 bytes, without a user name or password. IPv4
// dotted quads pass; IPv6 literals never do.
std::optional<std::string> hostOf(std::string_view text);

namespace detail {
// Whether `normalHost` (already normalised) is the candidate domain or a subdomain of it, the
// candidate normalised first. False when the candidate does not normalise.
bool hostIsWithin(std::string_view normalHost, std::string_view candidate);
}  // namespace detail

// The first candidate, in the collection's own order and exactly as stored, that the host (or
// address) equals or is a subdomain of, both sides normalised; none when nothing matches.
// `candidates` is any range of strings or string views.
template <class Candidates>
std::optional<std::string> matchingRuleDomain(std::string_view host, const Candidates& candidates) {
    const auto normal = hostOf(host);
    if (!normal) return std::nullopt;
    for (const auto& candidate : candidates) {
        const std::string_view view(candidate);
        if (detail::hostIsWithin(*normal, view)) return std::string(view);
    }
    return std::nullopt;
}

}  // namespace lumivex::Detector
