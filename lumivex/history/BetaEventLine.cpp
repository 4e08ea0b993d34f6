// The log line of an event, written and read without a JSON tree for the form we write
// ourselves; anything else is read by the tolerant JSON path.
#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/EventForm.h"

namespace lumivex {

namespace {

void appendField(std::string& out, std::string_view key, std::string_view rawValue) {
    out += ",\"";
    out += key;
    out += "\":\"";
    out += rawValue;  // raw values are plain identifiers
    out.push_back('"');
}

// Reads the canonical form, refusing at the first difference.
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool literal(std::string_view text) {
        if (s_.substr(i_, text.size()) != text) return false;
        i_ += text.size();
        return true;
    }
    // A string of plain characters; none for escapes, control bytes or non-ASCII.
    std::optional<std::string_view> string() {
        if (i_ >= s_.size() || s_[i_] != '"') return std::nullopt;
        for (std::size_t j = i_ + 1; j < s_.size(); ++j) {
            const char c = s_[j];
            if (c == '"') {
                const auto value = s_.substr(i_ + 1, j - i_ - 1);
                i_ = j + 1;
                return value;
            }
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7F || c == '\\') return std::nullopt;
        }
        return std::nullopt;
    }
    template <class E>
    std::optional<E> raw() {
        const auto text = string();
        return text ? fromRaw<E>(*text) : std::nullopt;
    }
    bool atEnd() const { return i_ == s_.size(); }

  private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

void appendEventLine(std::string& out, const BetaEvent& event) {
    // Keys in sorted order; the result equals json::dump(event.toJson()) and a line feed.
    out += "{\"at\":\"";
    eventform::appendIso8601(out, event.at);
    out.push_back('"');
    if (event.capability) {
        out += ",\"capability\":{\"id\":\"";
        out += toRaw(event.capability->id);
        out += "\",\"state\":\"";
        out += toRaw(event.capability->state);
        out += "\"}";
    }
    out += ",\"id\":\"";
    eventform::appendUuid(out, event.id);
    out.push_back('"');
    appendField(out, "kind", toRaw(event.kind));
    if (event.latency) appendField(out, "latency", toRaw(*event.latency));
    if (event.mode) appendField(out, "mode", toRaw(*event.mode));
    if (event.outcome) appendField(out, "outcome", toRaw(*event.outcome));
    if (event.scope) {
        out += ",\"scope\":{";
        if (event.scope->identifier) {
            out += "\"identifier\":";
            eventform::appendString(out, *event.scope->identifier);
            out.push_back(',');
        }
        out += "\"kind\":\"";
        out += toRaw(event.scope->kind);
        out += "\"}";
    }
    if (event.source) appendField(out, "source", toRaw(*event.source));
    out += "}\n";
}

std::string eventLine(const BetaEvent& event) {
    std::string out;
    out.reserve(200);
    appendEventLine(out, event);
    return out;
}

std::optional<BetaEvent> parseCanonicalEventLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    Reader r(line);
    BetaEvent event;

    if (!r.literal("{\"at\":")) return std::nullopt;
    const auto at = r.string();
    const auto date = at ? json::parseIso8601(*at) : std::nullopt;
    if (!date) return std::nullopt;
    event.at = *date;

    if (r.literal(",\"capability\":{\"id\":")) {
        const auto id = r.raw<PersistedCapabilityID>();
        if (!id || !r.literal(",\"state\":")) return std::nullopt;
        const auto state = r.raw<PersistedCapabilityState>();
        if (!state || !r.literal("}")) return std::nullopt;
        event.capability = PersistedCapabilitySnapshot{*id, *state};
    }

    if (!r.literal(",\"id\":")) return std::nullopt;
    const auto idText = r.string();
    const auto id = idText ? Uuid::parse(*idText) : std::nullopt;
    if (!id) return std::nullopt;
    event.id = *id;

    if (!r.literal(",\"kind\":")) return std::nullopt;
    const auto kind = r.raw<BetaEventKind>();
    if (!kind) return std::nullopt;
    event.kind = *kind;

    if (r.literal(",\"latency\":") && !(event.latency = r.raw<LatencyBucket>()))
        return std::nullopt;
    if (r.literal(",\"mode\":") && !(event.mode = r.raw<InterventionMode>())) return std::nullopt;
    if (r.literal(",\"outcome\":") && !(event.outcome = r.raw<BetaEventOutcome>()))
        return std::nullopt;
    if (r.literal(",\"scope\":{")) {
        std::optional<std::string> identifier;
        if (r.literal("\"identifier\":")) {
            const auto text = r.string();
            if (!text || !r.literal(",")) return std::nullopt;
            identifier = std::string(*text);
        }
        if (!r.literal("\"kind\":")) return std::nullopt;
        const auto scopeKind = r.raw<EventScope::Kind>();
        if (!scopeKind || !r.literal("}")) return std::nullopt;
        event.scope = EventScope(*scopeKind, std::move(identifier));
    }
    if (r.literal(",\"source\":") && !(event.source = r.raw<BetaEventSource>()))
        return std::nullopt;
    if (!r.literal("}") || !r.atEnd()) return std::nullopt;
    return event;
}

std::optional<BetaEvent> parseEventLine(std::string_view line) {
    if (auto event = parseCanonicalEventLine(line)) return event;
    const auto value = json::parse(line);
    if (!value) return std::nullopt;
    return BetaEvent::fromJson(*value);
}

}  // namespace lumivex
