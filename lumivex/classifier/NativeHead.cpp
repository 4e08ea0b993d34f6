#include "lumivex/classifier/NativeHead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "lumivex/platform/storage/Json.h"

namespace lumivex {
namespace {

// A number, or one of the three texts that stand for the non-finite ones.
std::optional<double> decodeNumber(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
}

std::optional<std::vector<double>> decodeNumbers(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<double> out;
    out.reserve(value.size());
    for (const auto& item : value) {
        const auto number = decodeNumber(item);
        if (!number) return std::nullopt;
        out.push_back(*number);
    }
    return out;
}

// The file's head before its checks: the rows of weights as written.
struct DecodedHead {
    NativeHead head;
    std::vector<std::vector<double>> coef;
};

std::optional<DecodedHead> decode(std::string_view bytes) {
    const auto parsed = json::parse(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& object = *parsed;
    const auto classes = object.find("classes");
    const auto dim = object.find("dim");
    const auto coef = object.find("coef");
    const auto intercept = object.find("intercept");
    if (classes == object.end() || dim == object.end() || coef == object.end() ||
        intercept == object.end()) {
        return std::nullopt;
    }

    DecodedHead decoded;
    NativeHead& head = decoded.head;
    if (!classes->is_array()) return std::nullopt;
    for (const auto& label : *classes) {
        if (!label.is_string()) return std::nullopt;
        head.classes.push_back(label.get<std::string>());
    }
    // A whole number; anything outside the range of an int can't match an embedder, so it is kept
    // as 0 for the dimension check to refuse.
    if (dim->is_number_unsigned()) {
        const auto value = dim->get<std::uint64_t>();
        head.dim = value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                       ? static_cast<int>(value)
                       : 0;
    } else if (dim->is_number_integer()) {
        const auto value = dim->get<std::int64_t>();
        head.dim =
            value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                ? static_cast<int>(value)
                : 0;
    } else if (dim->is_number_float()) {
        const double value = dim->get<double>();
        if (!(std::trunc(value) == value)) return std::nullopt;
        head.dim = std::abs(value) <= std::numeric_limits<int>::max() ? static_cast<int>(value) : 0;
    } else {
        return std::nullopt;
    }
    if (!coef->is_array()) return std::nullopt;
    for (const auto& row : *coef) {
        auto values = decodeNumbers(row);
        if (!values) return std::nullopt;
        decoded.coef.push_back(std::move(*values));
    }
    auto biases = decodeNumbers(*intercept);
    if (!biases) return std::nullopt;
    head.intercept = std::move(*biases);
    return decoded;
}

bool allFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

std::variant<NativeHead, HeadLoadError> loadNativeHead(std::string_view bytes,
                                                       int embeddingDimension) {
    auto decoded = decode(bytes);
    if (!decoded) return HeadLoadError::undecodable;
    NativeHead& head = decoded->head;
    const auto& coef = decoded->coef;

    if (head.dim <= 0 || head.dim != embeddingDimension) return HeadLoadError::invalidDimension;

    const std::set<std::string> classes(head.classes.begin(), head.classes.end());
    const std::set<std::string> supported(kNativeSupportedClasses.begin(),
                                          kNativeSupportedClasses.end());
    if (head.classes.size() != kNativeSupportedClasses.size() ||
        classes.size() != head.classes.size() || classes != supported) {
        return HeadLoadError::invalidClasses;
    }
    if (coef.size() != head.classes.size() || head.intercept.size() != coef.size()) {
        return HeadLoadError::invalidRowCount;
    }
    for (const auto& row : coef) {
        if (row.size() != static_cast<std::size_t>(head.dim))
            return HeadLoadError::invalidRowDimension;
    }
    for (const auto& row : coef) {
        if (!allFinite(row)) return HeadLoadError::invalidCoefficient;
    }
    if (!allFinite(head.intercept)) return HeadLoadError::invalidIntercept;

    const std::size_t places = static_cast<std::size_t>(head.dim);
    head.weightsByPlace.resize(places * coef.size());
    for (std::size_t r = 0; r < coef.size(); ++r) {
        for (std::size_t i = 0; i < places; ++i) head.weight(r, i) = coef[r][i];
    }
    return std::move(head);
}

}  // namespace lumivex
