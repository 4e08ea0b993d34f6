// Pieces of the event form written directly, byte for byte as json::dump writes them.
#include "lumivex/history/EventForm.h"

#include <date/date.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "lumivex/platform/storage/Json.h"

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

constexpr std::array<std::int8_t, 256> kHexValue = [] {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    return table;
}();

// The number written in `n` ASCII digits at `p`; -1 when one of them is no digit.
int digitsAt(const char* p, int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned digit = static_cast<unsigned char>(p[i]) - unsigned{'0'};
        if (digit > 9) return -1;
        value = value * 10 + static_cast<int>(digit);
    }
    return value;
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

bool readIso8601(std::string_view s, Date& out) {
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':' || s[19] != 'Z') {
        return false;
    }
    const char* p = s.data();
    const int y = digitsAt(p, 4), mo = digitsAt(p + 5, 2), d = digitsAt(p + 8, 2);
    const int h = digitsAt(p + 11, 2), mi = digitsAt(p + 14, 2), se = digitsAt(p + 17, 2);
    if ((y | mo | d | h | mi | se) < 0 || h > 23 || mi > 59 || se > 59) return false;
    const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(mo)},
                                   date::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return false;
    const auto days = date::sys_days{ymd}.time_since_epoch().count();
    out = Date::fromUnix(static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + se);
    return true;
}

bool readUuid(std::string_view s, Uuid& out) {
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') {
        return false;
    }
    // Where each byte's two digits start.
    static constexpr std::array<std::uint8_t, 16> kAt = {0,  2,  4,  6,  9,  11, 14, 16,
                                                         19, 21, 24, 26, 28, 30, 32, 34};
    std::array<std::uint8_t, 16> bytes{};
    int bad = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const int hi = kHexValue[static_cast<unsigned char>(s[kAt[i]])];
        const int lo = kHexValue[static_cast<unsigned char>(s[kAt[i] + 1u])];
        bad |= hi | lo;
        bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    if (bad < 0) return false;
    out = Uuid(bytes);
    return true;
}

}  // namespace lumivex::eventform
