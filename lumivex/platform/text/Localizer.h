#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

using FormatArg = std::variant<std::string, std::int64_t>;

// User-visible texts. The English text is the key; the translator comment travels with it.
// "%@" stands for an inserted text and "%lld" for an inserted whole number ("%1$@", "%2$lld"
// for positional ones).
class Localizer {
  public:
    virtual ~Localizer() = default;

    // The language code, such as "en".
    virtual std::string language() const = 0;
    virtual std::string text(std::string_view key, std::string_view comment) const = 0;
    // The form of `key` for `count` by the language's plural rules (the pattern, not yet filled).
    virtual std::string pluralText(std::string_view key, std::string_view comment,
                                   std::int64_t count) const = 0;
    // The locale's short time of day, without a date ("10:30 AM").
    virtual std::string shortTime(Date d, const Calendar& calendar) const = 0;
    // "a", "a and b", "a, b, and c" in the locale's way.
    virtual std::string andList(const std::vector<std::string>& items) const = 0;
    // The number in words by the locale's spell-out rules ("three"); empty where there are none.
    virtual std::string spellOut(std::int64_t number) const {
        (void)number;
        return {};
    }

    static std::string substitute(std::string_view pattern, const std::vector<FormatArg>& args);

    std::string format(std::string_view key, std::string_view comment,
                       const std::vector<FormatArg>& args) const {
        return substitute(text(key, comment), args);
    }
    // A text that varies with `count`, which is also the first "%lld" unless `args` are given.
    std::string plural(std::string_view key, std::string_view comment, std::int64_t count,
                       std::vector<FormatArg> args = {}) const {
        if (args.empty()) args.emplace_back(count);
        return substitute(pluralText(key, comment, count), args);
    }
};

// A string table for one locale, backed by ICU for plural rules, times and lists. With no
// entries it is the English original.
class CatalogLocalizer final : public Localizer {
  public:
    explicit CatalogLocalizer(std::string locale = "en_US");

    void add(std::string key, std::string translation);
    // Plural forms by CLDR category: "zero", "one", "two", "few", "many", "other".
    void addPlural(std::string key, std::map<std::string, std::string> forms);

    std::string language() const override;
    std::string text(std::string_view key, std::string_view comment) const override;
    std::string pluralText(std::string_view key, std::string_view comment,
                           std::int64_t count) const override;
    std::string shortTime(Date d, const Calendar& calendar) const override;
    std::string andList(const std::vector<std::string>& items) const override;
    std::string spellOut(std::int64_t number) const override;

    const std::string& locale() const { return locale_; }

  private:
    std::string pluralCategory(std::int64_t count) const;

    std::string locale_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> plurals_;
};

}  // namespace lumivex
