#pragma once

namespace lumivex::testing {

// Where the tests' virtual time starts: 2027-01-15T08:00:00Z.
inline constexpr double kWorldStart = 1'800'000'000;

}  // namespace lumivex::testing
