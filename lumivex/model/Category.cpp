#include "lumivex/model/Category.h"

namespace lumivex {

std::string_view toRaw(CategoryPolicy policy) {
    return policy == CategoryPolicy::interrupt ? "never" : "always";
}

template <>
std::optional<CategoryPolicy> fromRaw<CategoryPolicy>(std::string_view raw) {
    if (raw == "never") return CategoryPolicy::interrupt;
    if (raw == "always") return CategoryPolicy::off;
    return std::nullopt;
}

}  // namespace lumivex
