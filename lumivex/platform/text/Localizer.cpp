#include "lumivex/platform/text/Localizer.h"

#include <unicode/datefmt.h>
#include <unicode/listformatter.h>
#include <unicode/plurrule.h>
#include <unicode/rbnf.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace lumivex {

namespace {
std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string argText(const FormatArg& arg) {
    if (const auto* s = std::get_if<std::string>(&arg)) return *s;
    return std::to_string(std::get<std::int64_t>(arg));
}
}  // namespace

std::string Localizer::substitute(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out.push_back(pattern[i]);
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // Optional position "n$".
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            position = position * 10 + static_cast<std::size_t>(pattern[j] - '0');
            ++j;
        }
        if (position > 0 && j < pattern.size() && pattern[j] == '$') {
            ++j;
        } else {
            j = i + 1;
            position = 0;
        }
        const auto rest = pattern.substr(j);
        std::size_t length = 0;
        if (rest.substr(0, 1) == "@") {
            length = 1;
        } else if (rest.substr(0, 3) == "lld") {
            length = 3;
        } else if (rest.substr(0, 1) == "d") {
            length = 1;
        }
        if (length == 0) {
            out.push_back('%');
            continue;
        }
        const std::size_t index = position > 0 ? position - 1 : next++;
        if (index < args.size()) out += argText(args[index]);
        i = j + length - 1;
    }
    return out;
}

CatalogLocalizer::CatalogLocalizer(std::string locale) : locale_(std::move(locale)) {}

void CatalogLocalizer::add(std::string key, std::string translation) {
    texts_[std::move(key)] = std::move(translation);
}

void CatalogLocalizer::addPlural(std::string key, std::map<std::string, std::string> forms) {
    plurals_[std::move(key)] = std::move(forms);
}

std::string CatalogLocalizer::language() const {
    return std::string(icu::Locale(locale_.c_str()).getLanguage());
}

std::string CatalogLocalizer::text(std::string_view key, std::string_view) const {
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    return std::string(key);
}

std::string CatalogLocalizer::pluralCategory(std::int64_t count) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(locale_.c_str()), status));
    if (U_FAILURE(status) || !rules) return count == 1 ? "one" : "other";
    return toUtf8(
        rules->select(static_cast<int32_t>(std::clamp<std::int64_t>(count, INT32_MIN, INT32_MAX))));
}

std::string CatalogLocalizer::pluralText(std::string_view key, std::string_view comment,
                                         std::int64_t count) const {
    if (auto it = plurals_.find(key); it != plurals_.end()) {
        const auto& forms = it->second;
        if (auto f = forms.find(pluralCategory(count)); f != forms.end()) return f->second;
        if (auto f = forms.find("other"); f != forms.end()) return f->second;
    }
    return text(key, comment);
}

std::string CatalogLocalizer::shortTime(Date d, const Calendar& calendar) const {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale(locale_.c_str())));
    if (!format) return {};
    format->adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneName())));
    icu::UnicodeString out;
    format->format(static_cast<UDate>(std::floor(d.unixSeconds()) * 1000.0), out);
    return toUtf8(out);
}

std::string CatalogLocalizer::andList(const std::vector<std::string>& items) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> format(
        icu::ListFormatter::createInstance(icu::Locale(locale_.c_str()), status));
    if (U_FAILURE(status) || !format) {
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += i + 1 == items.size() ? " and " : ", ";
            out += items[i];
        }
        return out;
    }
    std::vector<icu::UnicodeString> strings;
    strings.reserve(items.size());
    for (const auto& s : items) strings.push_back(icu::UnicodeString::fromUTF8(s));
    icu::UnicodeString out;
    format->format(strings.data(), static_cast<int32_t>(strings.size()), out, status);
    return toUtf8(out);
}

std::string CatalogLocalizer::spellOut(std::int64_t number) const {
    // ICU makes a spell-out formatter by parsing the locale's rules, milliseconds each time (Home
    // spells out a number for every Focus as it is built): one per locale is made once and kept,
    // and used by one thread at a time.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::RuleBasedNumberFormat>, std::less<>> formats;
    std::lock_guard lock(mutex);
    auto& format = formats[locale_];
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RuleBasedNumberFormat>(
            icu::URBNF_SPELLOUT, icu::Locale(locale_.c_str()), status);
        if (U_FAILURE(status)) return {};
        format = std::move(made);
    }
    icu::UnicodeString out;
    format->format(static_cast<int64_t>(number), out);
    return toUtf8(out);
}

}  // namespace lumivex
