#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// Whether the application opens when the person logs in. The desktop's own registration is the
// truth; nothing keeps a copy of it.
class LoginItem {
  public:
    virtual ~LoginItem() = default;
    virtual bool enabled() const = 0;
    virtual Status registerItem() = 0;
    virtual Status unregisterItem() = 0;
};

}  // namespace lumivex
