#include "lumivex/model/FocusStructure.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace lumivex {

namespace {

// A base-10 signed 64-bit integer: an optional "+" or "-", then digits only.
std::optional<std::int64_t> parseInteger(std::string_view piece) {
    std::string_view digits = piece;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // from_chars takes a "-" but no "+"; a value that does not fit fails.
    const std::string_view number = piece.front() == '-' ? piece : digits;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<FocusStructure> fromSlashes(std::string_view raw) {
    std::string_view pieces[4];
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= raw.size()) {
        std::size_t slash = raw.find('/', start);
        if (slash == std::string_view::npos) slash = raw.size();
        if (slash > start) {
            if (count == 4) return std::nullopt;  // a fifth piece
            pieces[count++] = raw.substr(start, slash - start);
        }
        start = slash + 1;
    }
    if (count != 4) return std::nullopt;
    std::int64_t values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const auto v = parseInteger(pieces[i]);
        if (!v) return std::nullopt;
        values[i] = *v;
    }
    return FocusStructure{values[0], values[1], values[2], values[3] == 1};
}

std::optional<FocusStructure> fromJsonObject(std::string_view raw) {
    const auto value = json::parse(raw);
    if (!value || !value->is_object()) return std::nullopt;
    const auto work = json::integer(*value, "workMinutes");
    const auto rest = json::integer(*value, "restMinutes");
    const auto rounds = json::integer(*value, "rounds");
    const auto oneStretch = json::boolean(*value, "oneStretch");
    if (!work || !rest || !rounds || !oneStretch) return std::nullopt;
    return FocusStructure{*work, *rest, *rounds, *oneStretch};
}

}  // namespace

std::string FocusStructure::rawValue() const {
    return std::to_string(workMinutes) + "/" + std::to_string(restMinutes) + "/" +
           std::to_string(rounds) + (oneStretch ? "/1" : "/0");
}

std::optional<FocusStructure> FocusStructure::fromRaw(std::string_view raw) {
    if (auto s = fromSlashes(raw)) return s;
    return fromJsonObject(raw);
}

TimeInterval FocusStructure::totalDuration() const {
    // In floating point, so values too large for whole seconds never overflow.
    const double work = static_cast<double>(std::max<std::int64_t>(workMinutes, 1)) * 60.0;
    if (oneStretch) return work;
    const double blocks = static_cast<double>(std::max<std::int64_t>(rounds, 1));
    const double rest = static_cast<double>(std::max<std::int64_t>(restMinutes, 0)) * 60.0;
    return work * blocks + rest * (blocks - 1);
}

std::optional<FocusStructure> FocusStructure::fromJson(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return fromRaw(value.get_ref<const std::string&>());
}

}  // namespace lumivex
