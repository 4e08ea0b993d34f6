#include "lumivex/history/BetaDailyAggregate.h"

#include "lumivex/history/EventForm.h"

namespace lumivex {

Json BetaDailyAggregate::toJson() const {
    Json object = Json::object();
    object["count"] = count;
    object["day"] = json::iso8601(day);
    object["kind"] = std::string(toRaw(kind));
    if (outcome) object["outcome"] = std::string(toRaw(*outcome));
    if (scope) object["scope"] = scope->toJson();
    return object;
}

void BetaDailyAggregate::appendJson(std::string& out) const {
    out += "{\"count\":";
    out += std::to_string(count);
    out += ",\"day\":\"";
    eventform::appendIso8601(out, day);
    out += "\",\"kind\":\"";
    out += toRaw(kind);
    out += '"';
    if (outcome) {
        out += ",\"outcome\":\"";
        out += toRaw(*outcome);
        out += '"';
    }
    if (scope) {
        out += ",\"scope\":{";
        if (scope->identifier) {
            out += "\"identifier\":";
            eventform::appendString(out, *scope->identifier);
            out += ',';
        }
        out += "\"kind\":\"";
        out += toRaw(scope->kind);
        out += "\"}";
    }
    out += '}';
}

std::optional<BetaDailyAggregate> BetaDailyAggregate::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    BetaDailyAggregate row;
    const auto day = json::string(value, "day");
    const auto parsedDay = day ? json::parseIso8601(*day) : std::nullopt;
    const auto kind = json::string(value, "kind");
    const auto parsedKind = kind ? fromRaw<BetaEventKind>(*kind) : std::nullopt;
    const auto count = json::integer(value, "count");
    if (!parsedDay || !parsedKind || !count) return std::nullopt;
    row.day = *parsedDay;
    row.kind = *parsedKind;
    row.count = *count;

    if (const auto it = value.find("outcome"); it != value.end() && !it->is_null()) {
        if (!it->is_string()) return std::nullopt;
        row.outcome = fromRaw<BetaEventOutcome>(it->get_ref<const std::string&>());
        if (!row.outcome) return std::nullopt;
    }
    if (const auto it = value.find("scope"); it != value.end() && !it->is_null()) {
        row.scope = EventScope::fromJson(*it);
        if (!row.scope) return std::nullopt;
    }
    return row;
}

}  // namespace lumivex
