#pragma once

#include <string_view>

namespace lumivex {

// Whether a verdict's domain is a search engine's results page: a place people pass through, so
// the ladder does not re-read its verdict by category families or the coarse opinion. True for
// the built-in search hosts and for a search provider's own country domains ("google.de",
// "google.co.uk"); a host that merely starts with a provider's name ("google.example.com") is
// none of them. The domain is compared as given (the normal host form: lower case, no "www.").
bool isSearchTransitHost(std::string_view domain);

}  // namespace lumivex
