#pragma once

#include <cstdint>
#include <memory>

#include "lumivex/platform/text/Uuid.h"

namespace lumivex::testing {

// While it lives, new ids come in sequence from `first`, so that what a test records is the same
// on every run; the random source is back afterwards. Declare it before what makes ids.
class SequencedUuids {
  public:
    explicit SequencedUuids(std::uint64_t first) {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(first));
    }
    ~SequencedUuids() { UuidSource::setShared(nullptr); }
    SequencedUuids(const SequencedUuids&) = delete;
    SequencedUuids& operator=(const SequencedUuids&) = delete;
};

}  // namespace lumivex::testing
