// The log line of an event, written and read without a JSON tree for the form we write
// ourselves; anything else is read by the tolerant JSON path.
#include "lumivex/history/BetaEvent.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Raw values found with one hash and, as a rule, one comparison, where `fromRaw` goes down its
// list. Holds exactly the texts `fromRaw` reads (every case whose raw value reads back as that
// case), so the two always agree.
template <class E>
class RawIndex {
  public:
    RawIndex() {
        for (unsigned i = 0; i < kSlots; ++i) {
            const auto value = static_cast<E>(i);
            const std::string_view name = toRaw(value);
            if (name.empty() || fromRaw<E>(name) != value) continue;
            std::size_t slot = hash(name);
            while (!names_[slot].empty()) slot = (slot + 1) % kSlots;
            names_[slot] = name;
            values_[slot] = value;
            longest_ = std::max(longest_, name.size());
        }
    }
    // No raw value of E is longer.
    std::size_t longest() const { return longest_; }
    std::optional<E> find(std::string_view raw) const {
        if (raw.empty()) return std::nullopt;
        for (std::size_t slot = hash(raw); !names_[slot].empty(); slot = (slot + 1) % kSlots) {
            const std::string_view name = names_[slot];
            if (name.size() == raw.size() && std::memcmp(name.data(), raw.data(), raw.size()) == 0)
                return values_[slot];
        }
        return std::nullopt;
    }

  private:
    // Far more slots than any list has cases (43 at most), so probes stay short.
    static constexpr std::size_t kSlots = 256;
    static std::size_t hash(std::string_view s) {
        const auto at = [&](std::size_t i) {
            return static_cast<std::size_t>(static_cast<unsigned char>(s[i]));
        };
        std::size_t h = s.size() * 0x9E3779B1u;
        h ^= at(0) * 0x85EBCA77u;
        h ^= at(s.size() / 2) * 0xC2B2AE3Du;
        h ^= at(s.size() - 1) * 0x27D4EB2Fu;
        return (h ^ (h >> 15)) % kSlots;
    }

    std::array<std::string_view, kSlots> names_{};
    std::array<E, kSlots> values_{};
    std::size_t longest_ = 0;
};

template <class E>
const RawIndex<E>& rawIndex() {
    static const RawIndex<E> index;
    return index;
}

// Reads the canonical form, refusing at the first difference.
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}
    template <std::size_t N>
    bool literal(const char (&text)[N]) {
        constexpr std::size_t n = N - 1;
        if (s_.size() - i_ < n || std::memcmp(s_.data() + i_, text, n) != 0) return false;
        i_ += n;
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
    // A string holding a date or a UUID, into `out`: the form we write is read directly, any
    // other by the general reader.
    bool date(Date& out) {
        if (quoted<20>(eventform::readIso8601, out)) return true;
        const auto text = string();
        const auto d = text ? json::parseIso8601(*text) : std::nullopt;
        if (d) out = *d;
        return d.has_value();
    }
    bool uuid(Uuid& out) {
        if (quoted<36>(eventform::readUuid, out)) return true;
        const auto text = string();
        const auto id = text ? Uuid::parse(*text) : std::nullopt;
        if (id) out = *id;
        return id.has_value();
    }
    // Raw values are plain identifiers: what the quotes hold is looked up as it stands, and an
    // escape or any other byte in it simply finds nothing. The closing quote is looked for no
    // further than the longest raw value.
    template <class E>
    std::optional<E> raw() {
        if (i_ >= s_.size() || s_[i_] != '"') return std::nullopt;
        const auto& index = rawIndex<E>();
        const auto* open = s_.data() + i_ + 1;
        const std::size_t reach = std::min(s_.size() - i_ - 1, index.longest() + 1);
        const auto* close = static_cast<const char*>(std::memchr(open, '"', reach));
        if (!close) return std::nullopt;
        const auto value =
            index.find(std::string_view(open, static_cast<std::size_t>(close - open)));
        if (value) i_ = static_cast<std::size_t>(close - s_.data()) + 1;
        return value;
    }
    // The end of the line: its line feed, or the end of the text.
    bool lineEnd() {
        if (i_ == s_.size()) return true;
        if (s_[i_] != '\n') return false;
        ++i_;
        return true;
    }
    std::size_t position() const { return i_; }

  private:
    // `read` of the N characters between quotes at the current place, moving past them when it
    // reads them.
    template <std::size_t N, class T>
    bool quoted(bool (*read)(std::string_view, T&), T& out) {
        if (s_.size() - i_ < N + 2 || s_[i_] != '"' || s_[i_ + N + 1] != '"') return false;
        if (!read(s_.substr(i_ + 1, N), out)) return false;
        i_ += N + 2;
        return true;
    }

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

std::size_t readCanonicalEventLine(std::string_view log, BetaEvent& event) {
    Reader r(log);

    if (!r.literal("{\"at\":")) return 0;
    if (!r.date(event.at)) return 0;

    if (r.literal(",\"capability\":{\"id\":")) {
        const auto id = r.raw<PersistedCapabilityID>();
        if (!id || !r.literal(",\"state\":")) return 0;
        const auto state = r.raw<PersistedCapabilityState>();
        if (!state || !r.literal("}")) return 0;
        event.capability = PersistedCapabilitySnapshot{*id, *state};
    }

    if (!r.literal(",\"id\":")) return 0;
    if (!r.uuid(event.id)) return 0;

    if (!r.literal(",\"kind\":")) return 0;
    const auto kind = r.raw<BetaEventKind>();
    if (!kind) return 0;
    event.kind = *kind;

    if (r.literal(",\"latency\":") && !(event.latency = r.raw<LatencyBucket>())) return 0;
    if (r.literal(",\"mode\":") && !(event.mode = r.raw<InterventionMode>())) return 0;
    if (r.literal(",\"outcome\":") && !(event.outcome = r.raw<BetaEventOutcome>())) return 0;
    if (r.literal(",\"scope\":{")) {
        std::optional<std::string> identifier;
        if (r.literal("\"identifier\":")) {
            const auto text = r.string();
            if (!text || !r.literal(",")) return 0;
            identifier = std::string(*text);
        }
        if (!r.literal("\"kind\":")) return 0;
        const auto scopeKind = r.raw<EventScope::Kind>();
        if (!scopeKind || !r.literal("}")) return 0;
        event.scope = EventScope(*scopeKind, std::move(identifier));
    }
    if (r.literal(",\"source\":") && !(event.source = r.raw<BetaEventSource>())) return 0;
    if (!r.literal("}") || !r.lineEnd()) return 0;
    return r.position();
}

std::optional<BetaEvent> parseCanonicalEventLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    BetaEvent event;
    if (readCanonicalEventLine(line, event) != line.size() || line.empty()) return std::nullopt;
    return event;
}

std::optional<BetaEvent> parseEventLine(std::string_view line) {
    if (auto event = parseCanonicalEventLine(line)) return event;
    const auto value = json::parse(line);
    if (!value) return std::nullopt;
    return BetaEvent::fromJson(*value);
}

}  // namespace lumivex
