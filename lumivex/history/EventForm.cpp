// Pieces of the event form written directly, byte for byte as json::dump writes them.
#include "lumivex/history/EventForm.h"

#include <date/date.h>

#include <cmath>

#include "lumivex/platform/Json.h"

namespace lumivex::eventform {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

void appendDigits(std::string& out, unsigned value, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<std::size_t>(width));
}

// Printable ASCII without quote, backslash or slash is written as it is; anything else goes
// through the JSON writer's escaping.
bool isPlain(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\' || c == '/') return false;
    }
    return true;
}

}  // namespace

// The same text as json::iso8601, without its formatting machinery.
void appendIso8601(std::string& out, Date d) {
    // Years 0 to 9999 only; anything else (never written by this system) the slow way.
    const double floored = std::floor(d.unixSeconds());
    if (!(floored >= -62'167'219'200.0 && floored <= 253'402'300'799.0)) {
        out += json::iso8601(d);
        return;
    }
    const auto secs = static_cast<long long>(floored);
    const auto days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    const auto ofDay = static_cast<unsigned>(secs - days * 86400);
    const date::year_month_day ymd{date::sys_days{date::days{days}}};
    appendDigits(out, static_cast<unsigned>(static_cast<int>(ymd.year())), 4);
    out.push_back('-');
    appendDigits(out, static_cast<unsigned>(ymd.month()), 2);
    out.push_back('-');
    appendDigits(out, static_cast<unsigned>(ymd.day()), 2);
    out.push_back('T');
    appendDigits(out, ofDay / 3600, 2);
    out.push_back(':');
    appendDigits(out, ofDay / 60 % 60, 2);
    out.push_back(':');
    appendDigits(out, ofDay % 60, 2);
    out.push_back('Z');
}

void appendUuid(std::string& out, const Uuid& id) {
    const auto& b = id.bytes();
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kHex[b[i] >> 4]);
        out.push_back(kHex[b[i] & 0xF]);
    }
}

void appendString(std::string& out, std::string_view text) {
    if (!isPlain(text)) {
        out += json::dump(Json(std::string(text)));
        return;
    }
    out.push_back('"');
    out += text;
    out.push_back('"');
}

}  // namespace lumivex::eventform
