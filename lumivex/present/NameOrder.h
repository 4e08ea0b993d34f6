#pragma once

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>
#include <string>
#include <string_view>

namespace lumivex {

// Names (of apps, of modes) in a locale's order with letter case ignored; byte order when the
// locale has no collator.
class NameOrder {
  public:
    explicit NameOrder(std::string_view locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(
            icu::Collator::createInstance(icu::Locale(std::string(locale).c_str()), status));
        if (U_FAILURE(status)) {
            collator_.reset();
            return;
        }
        collator_->setStrength(icu::Collator::SECONDARY);
    }

    bool less(const std::string& a, const std::string& b) const {
        if (!collator_) return a < b;
        UErrorCode status = U_ZERO_ERROR;
        const auto order = collator_->compareUTF8(a, b, status);
        if (U_FAILURE(status)) return a < b;
        return order == UCOL_LESS;
    }

  private:
    std::unique_ptr<icu::Collator> collator_;
};

}  // namespace lumivex
