#include "lumivex/present/review/ReviewModel.h"
#include "lumivex/history/BetaEventStore.h"

#include <algorithm>

#include "lumivex/present/review/ReviewFigures.h"
#include "lumivex/present/review/ReviewQueries.h"

namespace lumivex::review {

namespace {

constexpr TimeInterval kHourWindow = 2'592'000;

ReviewDaysPage daysPage(const BetaEventStore& store, ReviewRange range,
                        const std::vector<Date>& days, Date start, Date priorStart, Date today,
                        const Calendar& calendar, const Localizer& localizer,
                        const std::string& locale) {
    const auto& aggregates = store.dailyAggregates().get();
    const DayLabel longLabel = [&](Date d) {
        return BetaEventStore::reviewDayLabel(d, calendar, locale);
    };
    ReviewDaysPage page;
    page.bars = dayBars(aggregates, days);
    const ReviewNoticeSplit split = noticeSplit(aggregates, start, calendar);
    page.rangeTotal = rangeTotal(split);
    page.timesLeft = split.answers.left;
    page.statsLabel = statsLabel(page.rangeTotal, page.timesLeft, localizer);
    // Like is compared with like: the span before is counted the same way as the range.
    const std::int64_t prior = rangeTotal(noticeSplit(aggregates, priorStart, calendar, start));
    page.comparison = comparisonLine(page.rangeTotal, prior, review::days(range), localizer);
    page.daysInsight = daysInsight(page.bars, today, longLabel, localizer);
    page.chartLabel = dayChartLabel(page.bars, page.rangeTotal, longLabel, localizer);

    const auto busiest = busiestBar(page.bars);
    page.peak = busiest ? page.bars[*busiest].total : 0;
    const int stride = dateLabelStride(range);
    for (std::size_t i = 0; i < page.bars.size(); ++i) {
        const auto& bar = page.bars[i];
        if (bar.total > 0 && (range == ReviewRange::seven || busiest == i)) {
            page.countLabels.push_back({i, std::to_string(bar.total)});
        }
        if (i % static_cast<std::size_t>(stride) == 0) {
            page.dateLabels.push_back(
                {i, BetaEventStore::reviewShortDayLabel(bar.day, calendar, locale)});
        }
    }
    page.segments = outcomeSegments(split, localizer);
    page.outcomeLabel = outcomeLabel(page.segments, localizer);
    return page;
}

void fillHours(ReviewHoursPage& page, const BetaEventStore& store, Date now,
               const Calendar& calendar, const Localizer& localizer) {
    page.hours = hourBins(store.events(), now, calendar);
    page.hourTotal = 0;
    for (const auto& bin : page.hours) page.hourTotal += bin.count;
    page.showsPattern = page.hourTotal > 4;
    page.hourLabel = hourLabel(page.hours, page.hourTotal, localizer);
    page.hourInsight = hourInsight(page.hours, localizer);
}

void fillCategories(ReviewHoursPage& page, const BetaEventStore& store, Date start,
                    const Calendar& calendar, const Localizer& localizer) {
    const auto& aggregates = store.dailyAggregates().get();
    page.categories = topCategories(aggregates, start, calendar, localizer);
    page.categoryLabel = categoryLabel(page.categories, localizer);
    page.leaveChecks = leaveChecks(aggregates, localizer);
}

}  // namespace

ReviewModel::ReviewModel(Environment environment)
    : env_(std::move(environment)), wording_(ReviewWording::of(env_.localizer)) {
    storeSubscription_ = env_.store.onWillChange(lifetime_.guard([this] {
        ++storeVersion_;
        if (storeChangePosted_) return;
        storeChangePosted_ = true;
        env_.loop.post(lifetime_.guard([this] {
            storeChangePosted_ = false;
            changed_.emit(Change::state);
        }));
    }));
}

void ReviewModel::setRange(ReviewRange range) {
    if (range == range_) return;
    range_ = range;
    changed_.emit(Change::state);
}

void ReviewModel::showPage(int page) {
    const int wanted = std::clamp(page, 0, 1);
    if (wanted == 1 && !snapshot().hasHistory) return;
    if (wanted == page_) return;
    page_ = wanted;
    changed_.emit(Change::state);
}

namespace {

// Everything but the hour ring.
ReviewSnapshot computeForRange(const BetaEventStore& store, ReviewRange range, Date now,
                               const Calendar& calendar, const Localizer& localizer,
                               const std::string& locale) {
    ReviewSnapshot snapshot;
    snapshot.range = range;
    snapshot.rangeStart = rangeStart(range, now, calendar);
    snapshot.priorRangeStart = priorRangeStart(range, now, calendar);
    snapshot.dayRange = dayRange(range, now, calendar);
    if (store.persistenceWarning().get()) {
        snapshot.warning = store.persistenceWarning().get();
    } else {
        snapshot.warning = store.loadWarning().get();
    }
    const auto& aggregates = store.dailyAggregates().get();
    // Any notice stored, on any day.
    std::int64_t everyNotice = 0;
    for (const auto& aggregate : aggregates) {
        if (noticeKinds().contains(aggregate.kind)) everyNotice += aggregate.count;
    }
    snapshot.hasHistory = everyNotice > 0;
    if (!snapshot.hasHistory) return snapshot;
    const Date today = calendar.startOfDay(now);
    for (int i = -30; i <= -1; ++i) {
        const auto mark = NurtureMoon::mark(calendar.addingDays(today, i), aggregates, calendar);
        if (!mark) continue;
        const std::uint32_t bit = std::uint32_t{1} << static_cast<unsigned>(i + 30);
        snapshot.nightsCounted |= bit;
        if (*mark == 1) snapshot.nightsMarked |= bit;
    }
    snapshot.days = daysPage(store, range, snapshot.dayRange, snapshot.rangeStart,
                             snapshot.priorRangeStart, today, calendar, localizer, locale);
    fillCategories(snapshot.hours, store, snapshot.rangeStart, calendar, localizer);
    return snapshot;
}

// The hour ring counts the notices of the 30 days before now, so it stays exact until the
// oldest of them turns 30 days old.
Date hoursWindowEnd(const BetaEventStore& store, Date now) {
    Date end = Date::distantFuture();
    for (const auto& event : store.events()) {
        if (!noticeKinds().contains(event.kind) || event.at < now - kHourWindow) continue;
        end = std::min(end, event.at + kHourWindow);
    }
    return end;
}

}  // namespace

ReviewSnapshot ReviewModel::compute(const BetaEventStore& store, ReviewRange range, Date now,
                                    const Calendar& calendar, const Localizer& localizer,
                                    const std::string& locale) {
    ReviewSnapshot snapshot = computeForRange(store, range, now, calendar, localizer, locale);
    if (snapshot.hasHistory) fillHours(snapshot.hours, store, now, calendar, localizer);
    return snapshot;
}

const ReviewSnapshot& ReviewModel::snapshot() {
    const Date now = env_.clock();
    const CacheKey key{storeVersion_, range_, env_.calendar.startOfDay(now),
                       env_.calendar.timeZoneName()};
    const bool hoursValid = now < hoursValidUntil_;
    if (cachedKey_ && *cachedKey_ == key && hoursValid) return cached_;
    const bool sameHistory = cachedKey_ && cachedKey_->storeVersion == key.storeVersion &&
                             cachedKey_->today == key.today && cachedKey_->zone == key.zone;
    if (sameHistory && cachedKey_->range == key.range) {
        // Only the hour ring's 30-day window moved on.
        if (cached_.hasHistory)
            fillHours(cached_.hours, env_.store, now, env_.calendar, env_.localizer);
    } else if (sameHistory && hoursValid) {
        // Only the range changed: the hour ring does not depend on it.
        ReviewHoursPage previous = std::move(cached_.hours);
        cached_ =
            computeForRange(env_.store, key.range, now, env_.calendar, env_.localizer, env_.locale);
        if (cached_.hasHistory) {
            previous.categories = std::move(cached_.hours.categories);
            previous.categoryLabel = std::move(cached_.hours.categoryLabel);
            previous.leaveChecks = std::move(cached_.hours.leaveChecks);
            cached_.hours = std::move(previous);
        }
    } else {
        cached_ = compute(env_.store, key.range, now, env_.calendar, env_.localizer, env_.locale);
    }
    cachedKey_ = key;
    hoursValidUntil_ = hoursWindowEnd(env_.store, now);
    return cached_;
}

NurtureMoon::Reading ReviewModel::nurtureReading() {
    UserDefaults& preferences = env_.store.preferences();
    const bool landed = preferences.boolean(NurtureMoon::kFirstMarkLandedKey).value_or(false);
    auto reading = NurtureMoon::reading(env_.store.dailyAggregates().get(), landed, env_.clock(),
                                        env_.calendar, env_.localizer);
    if (reading.everMarked && !landed) preferences.setBool(NurtureMoon::kFirstMarkLandedKey, true);
    return reading;
}

std::optional<SkyHologram> ReviewModel::hologram() {
    const auto& current = snapshot();
    if (!current.hasHistory) return std::nullopt;
    return hologram(current, page_);
}

SkyHologram ReviewModel::hologram(const ReviewSnapshot& snapshot, double pan) {
    SkyHologram out;
    out.pan = pan;
    out.nightsCounted = snapshot.nightsCounted;
    out.nightsMarked = snapshot.nightsMarked;
    out.bars.reserve(snapshot.days.bars.size());
    for (const auto& bar : snapshot.days.bars) {
        out.bars.push_back({static_cast<float>(bar.total), static_cast<float>(bar.left),
                            static_cast<float>(bar.continued), 0.0f});
    }
    if (snapshot.hours.hourTotal > 4) {
        for (const auto& bin : snapshot.hours.hours)
            out.hours.push_back(static_cast<float>(bin.count));
    }
    std::int64_t categoryTotal = 0;
    for (const auto& row : snapshot.hours.categories) categoryTotal += row.count;
    if (categoryTotal >= 1) {
        for (const auto& row : snapshot.hours.categories) {
            out.categories.push_back(static_cast<float>(static_cast<double>(row.count) /
                                                        static_cast<double>(categoryTotal)));
        }
    }
    return out;
}

}  // namespace lumivex::review
