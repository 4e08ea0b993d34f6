#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/LocaleClock.h"

namespace lumivex {
namespace {

TEST(Calendar, StartOfDayWeekdayAndComponentsInAZoneEastOfUtc) {
    const Calendar tokyo("Asia/Tokyo");
    const Date d = Date::fromUnix(1'765'702'469);  // 2025-12-14 08:54:29 UTC = 17:54 in Tokyo
    const auto c = tokyo.components(d);
    EXPECT_EQ(c.year, 2025);
    EXPECT_EQ(c.day, 14);
    EXPECT_EQ(c.hour, 17);
    EXPECT_EQ(c.weekday, 1);  // a Sunday
    EXPECT_EQ(tokyo.dayString(d), "2025-12-14");
    EXPECT_EQ(tokyo.startOfDay(d).unixSeconds(), 1'765'638'000);  // 2025-12-13T15:00:00Z
}

TEST(Calendar, DaylightSavingDays) {
    const Calendar berlin("Europe/Berlin");
    // 2025-03-30: clocks jump from 02:00 to 03:00; the day lasts 23 hours.
    const Date dayStart = berlin.date(2025, 3, 30);
    const Date next = berlin.addingDays(dayStart, 1);
    EXPECT_DOUBLE_EQ(next - dayStart, 23 * 3600);
    EXPECT_EQ(berlin.components(berlin.addingDays(berlin.date(2025, 3, 29, 10, 30), 1)).hour, 10);
    // 02:30 does not exist that day; it moves forward to 03:00.
    EXPECT_EQ(berlin.components(berlin.date(2025, 3, 30, 2, 30)).hour, 3);
    EXPECT_EQ(berlin.secondsFromGMT(berlin.date(2025, 7, 1)), 7200);
}

TEST(Calendar, TheRepeatedAutumnHour) {
    const Calendar berlin("Europe/Berlin");
    // 2025-10-26: clocks go back from 03:00 to 02:00; 02:30 happens twice, at 00:30Z and 01:30Z.
    const Date first = berlin.date(2025, 10, 26, 2, 30);
    EXPECT_EQ(first.unixSeconds(), 1'761'438'600);  // the earlier of the two
    const Date second = first + 3600;
    EXPECT_EQ(berlin.components(second).hour, 2);
    EXPECT_EQ(berlin.components(second).minute, 30);
    EXPECT_EQ(berlin.secondsFromGMT(first), 7200);
    EXPECT_EQ(berlin.secondsFromGMT(second), 3600);
    // Both belong to a day of 25 hours.
    const Date dayStart = berlin.startOfDay(second);
    EXPECT_EQ(dayStart.unixSeconds(), 1'761'429'600);
    EXPECT_EQ(berlin.startOfDay(first), dayStart);
    EXPECT_DOUBLE_EQ(berlin.addingDays(dayStart, 1) - dayStart, 25 * 3600);
    EXPECT_EQ(berlin.addingDays(berlin.date(2025, 10, 25, 2, 30), 1), first);
    EXPECT_EQ(berlin.dayString(second), "2025-10-26");
}

TEST(Calendar, DayBoundsWhereTheClocksChangeAtMidnight) {
    const Calendar saoPaulo("America/Sao_Paulo");
    // 2018-11-04: midnight never came; the day began at 01:00 (-02:00) and lasted 23 hours.
    const Date noon = Date::fromUnix(1'541'340'000);
    const Date start = saoPaulo.startOfDay(noon);
    EXPECT_EQ(start.unixSeconds(), 1'541'300'400);
    EXPECT_EQ(saoPaulo.components(start).hour, 1);
    EXPECT_EQ(saoPaulo.dayString(start), "2018-11-04");
    EXPECT_EQ(saoPaulo.dayString(start - 1), "2018-11-03");
    EXPECT_EQ(saoPaulo.date(2018, 11, 4), start);
    // The next day starts at its midnight; a day later keeps the time of day.
    EXPECT_EQ(saoPaulo.startOfDay(saoPaulo.addingDays(start, 1)).unixSeconds(), 1'541'383'200);
    EXPECT_EQ(saoPaulo.addingDays(start, 1).unixSeconds(), 1'541'383'200 + 3600);
    EXPECT_EQ(saoPaulo.addingDays(saoPaulo.date(2018, 11, 3), 1), start);

    // 2019-02-17: midnight came twice; 2019-02-16 ran from 00:00 -02:00 to 00:00 -03:00 (25 hours),
    // and an instant of its second 23:30 still belongs to it.
    const Date lateSecond = Date::fromUnix(1'550'370'600);
    EXPECT_EQ(saoPaulo.dayString(lateSecond), "2019-02-16");
    EXPECT_EQ(saoPaulo.startOfDay(lateSecond).unixSeconds(), 1'550'282'400);
    const Date nextDay = saoPaulo.addingDays(saoPaulo.startOfDay(lateSecond), 1);
    EXPECT_EQ(nextDay.unixSeconds(), 1'550'372'400);
    EXPECT_EQ(saoPaulo.startOfDay(nextDay), nextDay);
    EXPECT_TRUE(saoPaulo.isSameDay(lateSecond, nextDay - 1));
    EXPECT_FALSE(saoPaulo.isSameDay(lateSecond, nextDay));
}

// Over years of clock changes (at midnight, by half an hour, a whole day skipped), an instant's
// day start is the first instant of its local date: on that date, at or before the instant, and
// the instant before it on an earlier date.
TEST(Calendar, TheDayStartIsTheFirstInstantOfTheDateAcrossClockChanges) {
    for (const char* zone : {"Europe/Berlin", "America/Sao_Paulo", "America/Havana", "Asia/Gaza",
                             "Pacific/Apia", "Australia/Lord_Howe", "America/St_Johns", "UTC"}) {
        const Calendar calendar(zone);
        ASSERT_EQ(calendar.timeZoneName(), zone);
        // 2008 to 2020, in steps that fall at every time of day.
        for (double t = 1'199'145'600; t < 1'577'836'800; t += 5 * 3600 + 23 * 60 + 17) {
            const Date d = Date::fromUnix(t);
            const Date start = calendar.startOfDay(d);
            ASSERT_LE(start, d) << zone << " " << t;
            ASSERT_EQ(calendar.dayString(start), calendar.dayString(d)) << zone << " " << t;
            ASSERT_LT(calendar.dayString(start - 1), calendar.dayString(d)) << zone << " " << t;
        }
    }
}

// The day start does not depend on what was asked before it: backwards over clock changes, and
// with two zones asked in turn on one thread, it is what each zone answers in a forward sweep.
TEST(Calendar, TheDayStartIsTheSameInAnyOrderAndBetweenZones) {
    const Calendar berlin("Europe/Berlin");
    const Calendar saoPaulo("America/Sao_Paulo");
    std::vector<Date> instants;
    for (double t = 1'540'000'000; t < 1'560'000'000; t += 7 * 3600 + 11 * 60) {
        instants.push_back(Date::fromUnix(t));
    }
    std::vector<Date> berlinStarts;
    for (const Date d : instants) berlinStarts.push_back(berlin.startOfDay(d));
    std::vector<Date> saoPauloStarts;
    for (const Date d : instants) saoPauloStarts.push_back(saoPaulo.startOfDay(d));
    for (std::size_t i = instants.size(); i-- > 0;) {
        ASSERT_EQ(berlin.startOfDay(instants[i]), berlinStarts[i]) << i;
        ASSERT_EQ(saoPaulo.startOfDay(instants[i]), saoPauloStarts[i]) << i;
        ASSERT_EQ(berlin.dayString(berlinStarts[i]), berlin.dayString(instants[i])) << i;
        ASSERT_EQ(saoPaulo.dayString(saoPauloStarts[i]), saoPaulo.dayString(instants[i])) << i;
        ASSERT_EQ(berlin.startOfDay(instants[instants.size() - 1 - i]),
                  berlinStarts[instants.size() - 1 - i])
            << i;
    }
}

TEST(Calendar, UnknownZoneFallsBackToUtc) {
    const Calendar c("Nowhere/Atlantis");
    EXPECT_EQ(c.timeZoneName(), "UTC");
}

// The session's zone follows TZ as the C library and Qt read it, so the sky's hour and every
// time the views write agree.
TEST(Calendar, TheSessionZoneFollowsTz) {
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    struct Case {
        const char* tz;
        const char* zone;  // none: the system's zone
    };
    const Case cases[] = {{"Asia/Tokyo", "Asia/Tokyo"},
                          {":America/New_York", "America/New_York"},
                          {"Nowhere/Atlantis", nullptr},
                          {"CET-1", nullptr},
                          {"", nullptr}};
    ::unsetenv("TZ");
    const std::string system = Calendar().timeZoneName();
    for (const auto& c : cases) {
        ::setenv("TZ", c.tz, 1);
        EXPECT_EQ(Calendar().timeZoneName(), c.zone ? c.zone : system) << c.tz;
    }
    ::setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_EQ(Calendar("Europe/Berlin").timeZoneName(), "Europe/Berlin");  // a named zone wins
    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
}

TEST(Localizer, SubstitutionPluralsTimesAndLists) {
    CatalogLocalizer en("en_US");
    EXPECT_EQ(Localizer::substitute("Block %lld, %@", {std::int64_t{3}, std::string("go")}),
              "Block 3, go");
    EXPECT_EQ(Localizer::substitute("%2$@ before %1$@", {std::string("a"), std::string("b")}),
              "b before a");
    EXPECT_EQ(Localizer::substitute("100%% and %q", {}), "100% and %q");
    en.addPlural("%lld sites", {{"one", "%lld site"}, {"other", "%lld sites"}});
    EXPECT_EQ(en.plural("%lld sites", "", 1), "1 site");
    EXPECT_EQ(en.plural("%lld sites", "", 2), "2 sites");
    EXPECT_EQ(en.plural("%lld apps", "", 1), "1 apps");  // no forms given: the key itself
    EXPECT_EQ(en.andList({"a", "b", "c"}), "a, b, and c");
    EXPECT_EQ(en.andList({"a", "b"}), "a and b");
    const Calendar utc = Calendar::utc();
    const std::string t = en.shortTime(Date::fromUnix(10 * 3600 + 30 * 60), utc);
    EXPECT_EQ(t.substr(0, 5), "10:30");
    EXPECT_NE(t.find("AM"), std::string::npos);
    CatalogLocalizer de("de_DE");
    EXPECT_EQ(de.shortTime(Date::fromUnix(22 * 3600 + 5 * 60), utc), "22:05");
    EXPECT_EQ(de.language(), "de");
    // The clock every view writes and edits times on follows the locale.
    EXPECT_FALSE(uses24HourClock(en));
    EXPECT_TRUE(uses24HourClock(de));
    EXPECT_TRUE(uses24HourClock(CatalogLocalizer("en_GB")));
    // Numbers in words, each in its own locale's words, however the calls alternate.
    EXPECT_EQ(en.spellOut(8), "eight");
    EXPECT_EQ(de.spellOut(3), "drei");
    EXPECT_EQ(en.spellOut(2), "two");
    EXPECT_EQ(CatalogLocalizer("en_US").spellOut(4), "four");
}

TEST(Localizer, ThePersonsLocaleComesFromTheEnvironment) {
    struct Case {
        const char* all;
        const char* time;
        const char* lang;
        const char* locale;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "en_GB"},
        {"fr_FR@euro", "en_GB.UTF-8", nullptr, "fr_FR"},
        {nullptr, nullptr, "C.UTF-8", "en_US"},
        {nullptr, nullptr, "POSIX", "en_US"},
        {nullptr, nullptr, nullptr, "en_US"},
        {nullptr, nullptr, "../../etc/passwd", "en_US"},
    };
    const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* v = std::getenv(name);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.time, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                ::setenv(names[i], values[i], 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
        EXPECT_EQ(environmentLocale(), c.locale) << (c.lang ? c.lang : "-");
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            ::setenv(names[i], saved[i]->c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

TEST(Text, TrimGraphemesAndClasses) {
    EXPECT_EQ(text::trim(" \t\n a b \u00a0\r\n"), "a b");
    EXPECT_EQ(text::trim("\u2028x\u3000"), "x");
    EXPECT_EQ(text::graphemeCount("abc"), 3u);
    EXPECT_EQ(text::graphemeCount("e\u0301"), 1u);                      // combining mark
    EXPECT_EQ(text::graphemeCount("\U0001F469\u200D\U0001F4BB!"), 2u);  // ZWJ sequence
    EXPECT_EQ(text::graphemeCount("\U0001F1E9\U0001F1EA"), 1u);         // flag
    EXPECT_EQ(text::graphemePrefix("e\u0301x", 1), "e\u0301");
    EXPECT_TRUE(text::isAlphanumeric(U'ж'));
    EXPECT_TRUE(text::isAlphanumeric(U'٣'));
    EXPECT_FALSE(text::isAlphanumeric(U'_'));
    EXPECT_TRUE(text::isNumeric(U'٣'));
    EXPECT_EQ(text::lowercase("ÄBC"), "äbc");
    EXPECT_EQ(text::foldCase("Straße"), text::foldCase("STRASSE"));
    EXPECT_EQ(text::escapeLineBreaks("a\r\nb"), "a\\r\\nb");
    EXPECT_EQ(text::trimmedView("\u3000 a b\u2029\n"), "a b");
    EXPECT_EQ(text::trimmedView(" a\xff "), "a\xff");  // an ill-formed end stays
    char32_t c = 0;
    EXPECT_EQ(text::scalarAt("\xe2\x82\xac", 0, c), 3u);
    EXPECT_EQ(c, U'\u20ac');
    EXPECT_EQ(text::scalarAt("\xe2\x82", 0, c), 0u);  // truncated
    EXPECT_EQ(text::scalarAt("\xc0\xaf", 0, c), 0u);  // overlong
    EXPECT_EQ(text::split("/a//b/", '/'), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(text::isValidUtf8("\xc0\xaf"));
    EXPECT_EQ(text::sanitizeUtf8("a\xe2\x82"), "a\uFFFD");
    // Runs of ASCII are passed eight bytes at a time; what follows them is still checked.
    EXPECT_TRUE(
        text::isValidUtf8("abcdefghijklmnop\xe2\x82\xac"
                          "qrstuvwxyz"));
    EXPECT_FALSE(
        text::isValidUtf8("abcdefghijklmnop\xc0\xaf"
                          "qrstuvwxyz"));
    EXPECT_EQ(text::sanitizeUtf8("abcdefghijklmnopq\xe2\x82"), "abcdefghijklmnopq\uFFFD");
}

}  // namespace
}  // namespace lumivex
