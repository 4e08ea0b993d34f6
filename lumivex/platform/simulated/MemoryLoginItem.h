#pragma once

#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// A login item for tests: a switch with scripted refusals.
class MemoryLoginItem final : public LoginItem {
  public:
    bool on = false;
    Status registerFailure;
    Status unregisterFailure;
    // The desktop accepts a change and then does not keep it.
    bool ignoresChanges = false;
    int changes = 0;

    bool enabled() const override { return on; }
    Status registerItem() override { return change(true, registerFailure); }
    Status unregisterItem() override { return change(false, unregisterFailure); }

  private:
    Status change(bool to, const Status& failure) {
        ++changes;
        if (failure) return failure;
        if (!ignoresChanges) on = to;
        return std::nullopt;
    }
};

}  // namespace lumivex
