#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <unordered_set>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/EventForm.h"
#include "lumivex/history/EventLogFile.h"
#include "lumivex/history/StoredScopedState.h"

namespace lumivex {
namespace {

const Uuid kID = *Uuid::parse("0A1B2C3D-0000-4000-8000-00000000000F");
const Date k0815 = *json::parseIso8601("2027-01-15T08:15:00Z");

TEST(EventLine, GuardedDayIsFiveKeysInOrder) {
    const BetaEvent event(kID, k0815,
                          {.kind = BetaEventKind::guardArmedDay,
                           .scope = EventScope::product(),
                           .source = BetaEventSource::system});
    EXPECT_EQ(
        eventLine(event),
        "{\"at\":\"2027-01-15T08:15:00Z\",\"id\":\"0A1B2C3D-0000-4000-8000-00000000000F\","
        "\"kind\":\"guardArmedDay\",\"scope\":{\"kind\":\"product\"},\"source\":\"system\"}\n");
}

TEST(EventLine, EveryFieldSortedEscapedAndEqualToTheTreeForm) {
    const BetaEvent event(
        kID, k0815,
        {.kind = BetaEventKind::holdEnded,
         .scope = EventScope(EventScope::Kind::category, "a/b \"q\" \xC3\xA9"),
         .source = BetaEventSource::userAction,
         .mode = InterventionMode::contextSwitch,
         .outcome = BetaEventOutcome::wrongCall,
         .latency = LatencyBucket::oneToTenMinutes,
         .capability = PersistedCapabilitySnapshot{PersistedCapabilityID::chromeAutomation,
                                                   PersistedCapabilityState::stale}});
    const std::string line = eventLine(event);
    EXPECT_EQ(line,
              "{\"at\":\"2027-01-15T08:15:00Z\",\"capability\":{\"id\":\"chromeAutomation\","
              "\"state\":\"stale\"},"
              "\"id\":\"0A1B2C3D-0000-4000-8000-00000000000F\",\"kind\":\"holdEnded\",\"latency\":"
              "\"oneToTenMinutes\","
              "\"mode\":\"contextSwitch\",\"outcome\":\"wrongCall\","
              "\"scope\":{\"identifier\":\"a\\/b \\\"q\\\" \xC3\xA9\",\"kind\":\"category\"},"
              "\"source\":\"userAction\"}\n");
    EXPECT_EQ(line, json::dump(event.toJson()) + "\n");
    EXPECT_EQ(line.find("null"), std::string::npos);
    EXPECT_EQ(parseEventLine(line), event);
}

TEST(EventLine, FractionOfASecondIsCutNotRounded) {
    const BetaEvent event(kID, k0815 + 0.9, {.kind = BetaEventKind::quitPaused});
    const std::string line = eventLine(event);
    EXPECT_NE(line.find("\"at\":\"2027-01-15T08:15:00Z\""), std::string::npos);
    const auto back = parseEventLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at, k0815);
    EXPECT_FALSE(back->scope);
    EXPECT_FALSE(back->source);
}

TEST(EventLine, ReadingIsTolerantWhereItMayBeAndStrictElsewhere) {
    const std::string id = "\"id\":\"0a1b2c3d-0000-4000-8000-00000000000f\"";
    const std::string at = "\"at\":\"2027-01-15T08:15:00Z\"";
    struct Case {
        const char* name;
        std::string line;
        bool readable;
    };
    const std::vector<Case> cases = {
        {"minimal, lower-case id", "{" + at + "," + id + ",\"kind\":\"leftTarget\"}", true},
        {"null outcome", "{" + at + "," + id + ",\"kind\":\"leftTarget\",\"outcome\":null}", true},
        {"null scope and capability",
         "{" + at + "," + id + ",\"kind\":\"leftTarget\",\"scope\":null,\"capability\":null}",
         true},
        {"extra key", "{" + at + "," + id + ",\"kind\":\"leftTarget\",\"note\":[1,2]}", true},
        {"trailing CR", "{" + at + "," + id + ",\"kind\":\"leftTarget\"}\r", true},
        {"blanks around tokens", " { " + at + " , " + id + " , \"kind\" : \"leftTarget\" } ", true},
        {"scope identifier null",
         "{" + at + "," + id +
             ",\"kind\":\"leftTarget\",\"scope\":{\"identifier\":null,\"kind\":\"rule\"}}",
         true},
        {"offset instead of Z",
         "{\"at\":\"2027-01-15T09:15:00+01:00\"," + id + ",\"kind\":\"leftTarget\"}", true},
        {"bad date", "{\"at\":\"yesterday\"," + id + ",\"kind\":\"leftTarget\"}", false},
        {"date as a number", "{\"at\":1800000000," + id + ",\"kind\":\"leftTarget\"}", false},
        {"date with a fraction",
         "{\"at\":\"2027-01-15T08:15:00.5Z\"," + id + ",\"kind\":\"leftTarget\"}", false},
        {"unknown kind", "{" + at + "," + id + ",\"kind\":\"somethingNew\"}", false},
        {"missing kind", "{" + at + "," + id + "}", false},
        {"missing id", "{" + at + ",\"kind\":\"leftTarget\"}", false},
        {"bad id", "{" + at + ",\"id\":\"not-a-uuid\",\"kind\":\"leftTarget\"}", false},
        {"unknown outcome", "{" + at + "," + id + ",\"kind\":\"leftTarget\",\"outcome\":\"maybe\"}",
         false},
        {"capital scope kind",
         "{" + at + "," + id + ",\"kind\":\"leftTarget\",\"scope\":{\"kind\":\"Product\"}}", false},
        {"numeric identifier",
         "{" + at + "," + id +
             ",\"kind\":\"leftTarget\",\"scope\":{\"identifier\":7,\"kind\":\"rule\"}}",
         false},
        {"half a capability",
         "{" + at + "," + id +
             ",\"kind\":\"leftTarget\",\"capability\":{\"id\":\"appObservation\"}}",
         false},
        {"an array", "[" + at + "]", false},
        {"torn", "{" + at + "," + id + ",\"kind\":\"leftTa", false},
        {"two objects", "{" + at + "," + id + ",\"kind\":\"leftTarget\"}{}", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseEventLine(c.line).has_value(), c.readable) << c.name;
    }
    const auto offset = parseEventLine(cases[7].line);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->at, k0815);
}

std::optional<BetaEvent> tolerant(std::string_view line) {
    const auto value = json::parse(line);
    return value ? BetaEvent::fromJson(*value) : std::nullopt;
}

// The quick reader must never read a line differently from the JSON reader.
TEST(EventLine, TheQuickReaderAgreesWithTheJsonReader) {
    std::mt19937 rng(7);
    const auto pick = [&](std::size_t n) { return rng() % n; };
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        BetaEventFields f;
        f.kind = allBetaEventKinds()[pick(43)];
        if (pick(2)) {
            const auto kind = static_cast<EventScope::Kind>(pick(3));
            const std::vector<std::optional<std::string>> ids = {
                std::nullopt, "adult", "0a1b2c3d-0000-4000-8000-00000000000f", "a/b", "caf\xC3\xA9",
                "q\"x",       ""};
            f.scope = EventScope(kind, ids[pick(ids.size())]);
        }
        if (pick(2)) f.source = static_cast<BetaEventSource>(pick(9));
        if (pick(2)) f.mode = static_cast<InterventionMode>(pick(3));
        if (pick(2)) f.outcome = static_cast<BetaEventOutcome>(pick(22));
        if (pick(3) == 0) f.latency = static_cast<LatencyBucket>(pick(5));
        if (pick(3) == 0) {
            f.capability =
                PersistedCapabilitySnapshot{static_cast<PersistedCapabilityID>(pick(4)),
                                            static_cast<PersistedCapabilityState>(pick(5))};
        }
        const BetaEvent event(Uuid::random(),
                              Date::fromUnix(1.8e9 + pick(100000000) + 0.25 * pick(4)), f);
        const std::string line = eventLine(event);
        ASSERT_EQ(line, json::dump(event.toJson()) + "\n");
        BetaEvent expected = event;
        expected.at = Date::fromUnix(std::floor(event.at.unixSeconds()));
        ASSERT_EQ(parseEventLine(line), expected) << line;
        ASSERT_EQ(tolerant(line), expected) << line;
        lines.push_back(line);
    }
    // Damaged copies: a byte dropped, changed or doubled anywhere.
    std::size_t quick = 0;
    for (std::size_t n = 0; n < lines.size(); n += 7) {
        const std::string& line = lines[n];
        for (std::size_t i = 0; i < line.size(); ++i) {
            for (const std::string& damaged : {line.substr(0, i) + line.substr(i + 1),
                                               line.substr(0, i) + "x" + line.substr(i + 1),
                                               line.substr(0, i) + line[i] + line.substr(i)}) {
                const auto fast = parseCanonicalEventLine(damaged);
                if (!fast) continue;
                ++quick;
                EXPECT_EQ(fast, tolerant(damaged)) << damaged;
            }
        }
    }
    EXPECT_GT(quick, 0u);
}

// Every raw value is read by the quick reader as itself; a near miss goes to the tolerant reader,
// which refuses it too.
TEST(EventLine, TheQuickReaderKnowsEveryRawValueAndNothingElse) {
    const auto line = [](std::string_view kind, std::string_view outcome, std::string_view source) {
        return "{\"at\":\"2027-01-15T08:15:00Z\",\"id\":\"0A1B2C3D-0000-4000-8000-00000000000F\","
               "\"kind\":\"" +
               std::string(kind) + "\",\"outcome\":\"" + std::string(outcome) + "\",\"source\":\"" +
               std::string(source) + "\"}";
    };
    const auto expectRead = [&](std::string_view kind, std::string_view outcome,
                                std::string_view source) {
        const auto event = parseCanonicalEventLine(line(kind, outcome, source));
        ASSERT_TRUE(event) << kind << " " << outcome << " " << source;
        EXPECT_EQ(toRaw(event->kind), kind);
        EXPECT_EQ(toRaw(*event->outcome), outcome);
        EXPECT_EQ(toRaw(*event->source), source);
    };
    const auto expectRefused = [&](std::string_view kind, std::string_view outcome,
                                   std::string_view source) {
        EXPECT_FALSE(parseEventLine(line(kind, outcome, source)))
            << kind << " " << outcome << " " << source;
    };
    for (const auto kind : allBetaEventKinds()) {
        const std::string raw(toRaw(kind));
        expectRead(raw, "presented", "system");
        expectRefused(raw.substr(0, raw.size() - 1), "presented", "system");
        expectRefused(raw + "s", "presented", "system");
    }
    for (int i = 0; i <= static_cast<int>(BetaEventOutcome::chosenMoreRest); ++i) {
        const std::string raw(toRaw(static_cast<BetaEventOutcome>(i)));
        expectRead("leftTarget", raw, "system");
        expectRefused("leftTarget", raw.substr(1), "system");
    }
    for (int i = 0; i <= static_cast<int>(BetaEventSource::system); ++i) {
        const std::string raw(toRaw(static_cast<BetaEventSource>(i)));
        expectRead("leftTarget", "presented", raw);
        expectRefused("leftTarget", "presented", raw + raw);
    }
    expectRefused("", "presented", "system");
    expectRefused("leftTarget", "Presented", "system");
}

// The direct readers of dates and ids either leave a text to the general readers or read it
// exactly as they do.
TEST(EventForm, DirectReadersAgreeWithTheGeneralOnes) {
    const auto readDate = [](std::string_view text) -> std::optional<Date> {
        Date d;
        if (!eventform::readIso8601(text, d)) return std::nullopt;
        return d;
    };
    const auto readUuid = [](std::string_view text) -> std::optional<Uuid> {
        Uuid id;
        if (!eventform::readUuid(text, id)) return std::nullopt;
        return id;
    };
    const std::vector<std::string> dates = {
        "2027-01-15T08:15:00Z", "2028-02-29T23:59:59Z", "0000-01-01T00:00:00Z",
        "9999-12-31T23:59:59Z", "1970-01-01T00:00:00Z", "1969-12-31T23:59:59Z",
        "2027-02-29T00:00:00Z", "2027-01-15T24:00:00Z", "2027-01-15T08:60:00Z",
        "2027-13-01T00:00:00Z", "2027-00-10T00:00:00Z", "2027-01-00T00:00:00Z",
        "+027-01-15T08:15:00Z", "2027-01-15t08:15:00z", "2027-01-15T08:15:00+01:00",
        "2027-01-15 08:15:00Z", "2027-01-15T08:15:0Z",  "",
    };
    for (const auto& d : dates) {
        const auto direct = readDate(d);
        if (direct) {
            EXPECT_EQ(direct, json::parseIso8601(d)) << d;
        }
    }
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(readDate(dates[i])) << dates[i];
    for (std::size_t i = 6; i < 13; ++i) EXPECT_FALSE(json::parseIso8601(dates[i])) << dates[i];

    const std::vector<std::string> ids = {
        "0A1B2C3D-0000-4000-8000-00000000000F",  "0a1b2c3d-0000-4000-8000-00000000000f",
        "0a1B2c3D-ffff-4000-8000-FFFFFFFFFFFF",  "0A1B2C3G-0000-4000-8000-00000000000F",
        "0A1B2C3D00000-4000-8000-00000000000F",  "0A1B2C3D-0000-4000-8000-00000000000",
        "0A1B2C3D-0000-4000-8000-00000000000F0", "0A1B2C3-D0000-4000-8000-00000000000F",
        " A1B2C3D-0000-4000-8000-00000000000F",
    };
    for (const auto& id : ids) EXPECT_EQ(readUuid(id), Uuid::parse(id)) << id;
    EXPECT_EQ(readUuid(ids[1]), kID);
}

// The log is read in place, line after line: lines in our form directly, anything else by the
// tolerant reader, whatever the line around it holds.
TEST(EventLog, LinesAreReadInPlaceAndEachOnItsOwn) {
    const auto at = [](double minutes) { return k0815 + minutes * 60; };
    const BetaEvent a(kID, at(0), {.kind = BetaEventKind::leftTarget});
    const BetaEvent b(*Uuid::parse("0A1B2C3D-0000-4000-8000-000000000010"), at(-5),
                      {.kind = BetaEventKind::holdStarted,
                       .scope = EventScope::rule(kID),
                       .outcome = BetaEventOutcome::presented});
    const BetaEvent c(*Uuid::parse("0A1B2C3D-0000-4000-8000-000000000011"), at(3),
                      {.kind = BetaEventKind::guardArmedDay, .source = BetaEventSource::system});
    const BetaEvent obsolete(kID, at(-60), {.kind = BetaEventKind::observationRecorded});
    std::string lineA = eventLine(a);
    std::string lineB = eventLine(b);
    std::string lineC = eventLine(c);
    lineC.pop_back();
    const std::string blanks = json::dump(b.toJson()).insert(1, " ") + "\n";  // tolerant only
    const std::string crlf = lineA.substr(0, lineA.size() - 1) + "\r\n";
    std::string tornKind = lineA.substr(0, lineA.find("leftTarget") + 6) + "\n";

    const std::string log = lineA + "\n" + tornKind + lineB + lineA.substr(0, lineA.size() - 1) +
                            "{}\n" + eventLine(obsolete) + blanks + "\n\n" + crlf + lineC;
    const auto parsed = EventLogFile::parse(log);
    EXPECT_EQ(parsed.events, (std::vector<BetaEvent>{a, b, b, a, c}));
    EXPECT_EQ(parsed.discarded, 3u);  // the torn kind, the two objects, the obsolete kind
    EXPECT_TRUE(parsed.missingFinalLineFeed);
    EXPECT_EQ(parsed.oldest, at(-5));  // the obsolete event counts for nothing

    const auto empty = EventLogFile::parse("\n\n");
    EXPECT_TRUE(empty.events.empty());
    EXPECT_EQ(empty.discarded, 0u);
    EXPECT_FALSE(empty.oldest);
}

TEST(Vocabulary, RawValuesRoundTripInDeclarationOrder) {
    const auto& kinds = allBetaEventKinds();
    ASSERT_EQ(kinds.size(), 43u);
    EXPECT_EQ(toRaw(kinds[0]), "rehearsalCompleted");
    EXPECT_EQ(toRaw(kinds[7]), "observationRecorded");
    EXPECT_EQ(toRaw(kinds[31]), "ambientHoldPresented");
    EXPECT_EQ(toRaw(kinds[42]), "guardArmedDay");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(kinds[i]), i);
        EXPECT_EQ(fromRaw<BetaEventKind>(toRaw(kinds[i])), kinds[i]);
    }
    EXPECT_FALSE(fromRaw<BetaEventKind>("GuardArmedDay"));
    EXPECT_FALSE(fromRaw<BetaEventKind>(""));

    EXPECT_EQ(toRaw(BetaEventSource::system), "system");
    EXPECT_EQ(fromRaw<BetaEventSource>("newCommitment"), BetaEventSource::newCommitment);
    EXPECT_EQ(toRaw(BetaEventOutcome::chosenMoreRest), "chosenMoreRest");
    EXPECT_EQ(fromRaw<BetaEventOutcome>("absentAt60Seconds"), BetaEventOutcome::absentAt60Seconds);
    EXPECT_EQ(static_cast<int>(BetaEventOutcome::chosenMoreRest), 21);
    EXPECT_EQ(fromRaw<InterventionMode>("rehearsal"), InterventionMode::rehearsal);
    EXPECT_EQ(fromRaw<LatencyBucket>("overTenMinutes"), LatencyBucket::overTenMinutes);
    EXPECT_EQ(fromRaw<PersistedCapabilityState>("degraded"), PersistedCapabilityState::degraded);
    EXPECT_FALSE(fromRaw<PersistedCapabilityID>("screenRecording"));
    EXPECT_EQ(toRaw(StoredScopedState::Kind::leaveHold), "leaveHold");
    EXPECT_EQ(fromRaw<StoredScopedState::Kind>("holdCooldown"),
              StoredScopedState::Kind::holdCooldown);
}

TEST(CoarseCategory, NamesMapExactlyAndEverythingElseIsUnknown) {
    const std::vector<std::pair<std::string, CoarseCategoryID>> table = {
        {"Adult", CoarseCategoryID::adult},
        {"Gambling", CoarseCategoryID::gambling},
        {"Games & Gaming", CoarseCategoryID::gamesGaming},
        {"Social Media", CoarseCategoryID::socialMedia},
        {"Movies & TV", CoarseCategoryID::moviesTV},
        {"Shopping", CoarseCategoryID::shopping},
        {"Sports", CoarseCategoryID::sports},
        {"News & Media", CoarseCategoryID::newsMedia},
        {"Blocked site", CoarseCategoryID::blockedSite},
        {"Blocked app", CoarseCategoryID::blockedApp},
        {"games & gaming", CoarseCategoryID::unknown},
        {"Adult ", CoarseCategoryID::unknown},
        {"", CoarseCategoryID::unknown},
    };
    for (const auto& [name, id] : table) EXPECT_EQ(coarseCategoryID(name), id) << name;
    EXPECT_EQ(EventScope::category(coarseCategoryID("Games & Gaming")).identifier, "gamesGaming");

    EXPECT_EQ(fromRaw<CoarseCategoryID>("unknown"), CoarseCategoryID::unknown);
    EXPECT_EQ(fromRaw<CoarseCategoryID>("moviesTV"), CoarseCategoryID::moviesTV);
    EXPECT_FALSE(fromRaw<CoarseCategoryID>("Adult"));
    EXPECT_FALSE(fromRaw<CoarseCategoryID>("other"));
    ASSERT_EQ(kAllCoarseCategoryIDs.size(), 11u);
    EXPECT_EQ(kAllCoarseCategoryIDs.back(), CoarseCategoryID::unknown);
}

TEST(EventScopeValue, EqualityHashingAndRuleIdentifiers) {
    const auto rule = *Uuid::parse("ABCDEF01-2345-4678-9ABC-DEF012345678");
    const auto ruleScope = EventScope::rule(rule);
    EXPECT_EQ(ruleScope.identifier, "abcdef01-2345-4678-9abc-def012345678");
    EXPECT_NE(*ruleScope.identifier, rule.string());

    const EventScope adult = EventScope::category(CoarseCategoryID::adult);
    const EventScope bareCategory(EventScope::Kind::category);
    const EventScope product = EventScope::product();
    EXPECT_NE(adult, bareCategory);
    EXPECT_NE(bareCategory, product);
    EXPECT_EQ(adult, EventScope(EventScope::Kind::category, "adult"));
    std::unordered_set<EventScope> keys{adult, bareCategory, product, adult};
    EXPECT_EQ(keys.size(), 3u);

    EXPECT_EQ(json::dump(adult.toJson()), "{\"identifier\":\"adult\",\"kind\":\"category\"}");
    EXPECT_EQ(json::dump(product.toJson()), "{\"kind\":\"product\"}");
    EXPECT_EQ(EventScope::fromJson(adult.toJson()), adult);
    EXPECT_FALSE(EventScope::fromJson(Json{{"identifier", "adult"}}));
}

TEST(StoredForms, AggregateAndRowKeysInOrderAndRequiredFieldsChecked) {
    const BetaDailyAggregate row{
        *json::parseIso8601("2027-02-28T23:00:00Z"), BetaEventKind::leftTarget,
        EventScope::category(CoarseCategoryID::adult), BetaEventOutcome::leftTarget, 2};
    EXPECT_EQ(json::dump(row.toJson()),
              "{\"count\":2,\"day\":\"2027-02-28T23:00:00Z\",\"kind\":\"leftTarget\",\"outcome\":"
              "\"leftTarget\","
              "\"scope\":{\"identifier\":\"adult\",\"kind\":\"category\"}}");
    EXPECT_EQ(BetaDailyAggregate::fromJson(row.toJson()), row);
    for (const BetaDailyAggregate& r :
         {row,
          BetaDailyAggregate{Date::fromUnix(-86400.5), BetaEventKind::quitPaused, std::nullopt,
                             std::nullopt, -3},
          BetaDailyAggregate{k0815, BetaEventKind::holdEnded,
                             EventScope(EventScope::Kind::rule, "x/\"\xC3\xA9\n"), std::nullopt, 1},
          BetaDailyAggregate{k0815, BetaEventKind::holdEnded, EventScope(EventScope::Kind::product),
                             std::nullopt, 1}}) {
        std::string direct;
        r.appendJson(direct);
        EXPECT_EQ(direct, json::dump(r.toJson()));
    }
    EXPECT_FALSE(BetaDailyAggregate::fromJson(
        Json{{"day", "2027-02-28T23:00:00Z"}, {"kind", "leftTarget"}}));
    EXPECT_FALSE(BetaDailyAggregate::fromJson(
        Json{{"count", 1.5}, {"day", "2027-02-28T23:00:00Z"}, {"kind", "leftTarget"}}));

    StoredScopedState state;
    state.id = kID;
    state.kind = StoredScopedState::Kind::doorLatch;
    state.scope = EventScope::rule(kID);
    state.startedAt = k0815;
    state.expiresAt = k0815 + 1800;
    EXPECT_EQ(
        json::dump(state.toJson()),
        "{\"expiresAt\":\"2027-01-15T08:45:00Z\",\"id\":\"0A1B2C3D-0000-4000-8000-00000000000F\","
        "\"kind\":\"doorLatch\",\"scope\":{\"identifier\":\"0a1b2c3d-0000-4000-8000-00000000000f\","
        "\"kind\":\"rule\"},\"startedAt\":\"2027-01-15T08:15:00Z\"}");
    state.checkpointAt = k0815 + 60;
    state.count = 3;
    EXPECT_EQ(StoredScopedState::fromJson(state.toJson()), state);
    // The store writes rows straight to text: the same text as the tree gives.
    StoredScopedState odd = state;
    odd.scope = EventScope(EventScope::Kind::rule, "x/\"\xC3\xA9\n");
    odd.count = -2;
    odd.startedAt = Date::fromUnix(-86400.5);
    StoredScopedState bare = state;
    bare.checkpointAt.reset();
    bare.count.reset();
    bare.scope = EventScope(EventScope::Kind::product);
    for (const StoredScopedState& r : {state, odd, bare}) {
        std::string direct;
        r.appendJson(direct);
        EXPECT_EQ(direct, json::dump(r.toJson()));
    }
    Json noScope = state.toJson();
    noScope.erase("scope");
    EXPECT_FALSE(StoredScopedState::fromJson(noScope));
    Json badKind = state.toJson();
    badKind["kind"] = "somethingElse";
    EXPECT_FALSE(StoredScopedState::fromJson(badKind));
}

}  // namespace
}  // namespace lumivex
