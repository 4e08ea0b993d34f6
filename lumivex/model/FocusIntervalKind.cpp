#include "lumivex/model/FocusIntervalKind.h"

namespace lumivex {

std::string_view toRaw(FocusBoundaryEdge edge) {
    return edge == FocusBoundaryEdge::afterWork ? "afterWork" : "afterRest";
}

template <>
std::optional<FocusBoundaryEdge> fromRaw<FocusBoundaryEdge>(std::string_view raw) {
    if (raw == "afterWork") return FocusBoundaryEdge::afterWork;
    if (raw == "afterRest") return FocusBoundaryEdge::afterRest;
    return std::nullopt;
}

std::optional<Date> FocusIntervalKind::endsAt() const {
    if (const auto* w = std::get_if<Work>(&value_)) return w->endsAt;
    if (const auto* r = std::get_if<Rest>(&value_)) return r->endsAt;
    return std::nullopt;
}

std::optional<FocusBoundaryEdge> FocusIntervalKind::boundaryEdge() const {
    if (const auto* b = std::get_if<Boundary>(&value_)) return b->edge;
    return std::nullopt;
}

Json FocusIntervalKind::toJson() const {
    if (const auto* w = std::get_if<Work>(&value_))
        return Json{{"work", Json{{"endsAt", json::date(w->endsAt)}}}};
    if (const auto* r = std::get_if<Rest>(&value_))
        return Json{{"rest", Json{{"endsAt", json::date(r->endsAt)}}}};
    const auto& b = std::get<Boundary>(value_);
    return Json{{"boundary", Json{{"_0", std::string(toRaw(b.edge))}}}};
}

std::optional<FocusIntervalKind> FocusIntervalKind::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    int cases = 0;
    for (const char* key : {"work", "rest", "boundary"}) cases += value.contains(key) ? 1 : 0;
    if (cases != 1) return std::nullopt;

    auto endsAt = [&](const char* key) -> std::optional<Date> {
        const Json& payload = value.at(key);
        if (!payload.is_object() || !payload.contains("endsAt")) return std::nullopt;
        return json::date(payload.at("endsAt"));
    };
    if (value.contains("work")) {
        if (const auto d = endsAt("work")) return FocusIntervalKind::work(*d);
        return std::nullopt;
    }
    if (value.contains("rest")) {
        if (const auto d = endsAt("rest")) return FocusIntervalKind::rest(*d);
        return std::nullopt;
    }
    const auto raw = json::string(value.at("boundary"), "_0");
    if (!raw) return std::nullopt;
    const auto edge = fromRaw<FocusBoundaryEdge>(*raw);
    if (!edge) return std::nullopt;
    return FocusIntervalKind::boundary(*edge);
}

}  // namespace lumivex
