#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/review/ReviewRange.h"
#include "lumivex/present/review/ReviewSnapshot.h"
#include "lumivex/present/review/ReviewWording.h"
#include "lumivex/theme/NurtureMoon.h"
#include "lumivex/theme/SkyScene.h"

namespace lumivex {
class BetaEventStore;
}  // namespace lumivex

namespace lumivex::review {

// What the Review pane shows and the two choices it keeps: the range (30 days when opened) and
// the page. Every figure follows the store: a recorded event shows at the next `snapshot()`.
// The last snapshot is kept while the store, the range, the day and the time zone stay the
// same, and is equal to computing it afresh.
class ReviewModel {
  public:
    struct Environment {
        BetaEventStore& store;
        // The person's calendar, the same one the store uses.
        const Calendar& calendar;
        const Localizer& localizer;
        // Store changes are announced from here, once the change is in place.
        MainLoop& loop;
        std::function<Date()> clock;
        // ICU locale for dates ("en_US").
        std::string locale = "en_US";
    };

    explicit ReviewModel(Environment environment);

    ReviewRange range() const { return range_; }
    void setRange(ReviewRange range);
    // 0 for page one, 1 for page two; page two exists only with history.
    int page() const { return page_; }
    void showPage(int page);

    const ReviewSnapshot& snapshot();
    // The pane's fixed words.
    const ReviewWording& wording() const { return wording_; }

    // The moon reading the nights caption describes. The first reading that finds the moon ever
    // lit remembers so under "nurture.firstMarkLanded.v1"; that is the only write Review makes.
    NurtureMoon::Reading nurtureReading();

    // What the sky draws behind Review: none without history.
    std::optional<SkyHologram> hologram();

    // What the sky draws for `snapshot` at page position `pan` (0 page one, 1 page two).
    static SkyHologram hologram(const ReviewSnapshot& snapshot, double pan);

    // The snapshot as defined, computed from scratch.
    static ReviewSnapshot compute(const BetaEventStore& store, ReviewRange range, Date now,
                                  const Calendar& calendar, const Localizer& localizer,
                                  const std::string& locale);

    // Told after the range or the page changed, and on the loop's next turn after the store
    // changed (several changes in one turn are told once).
    const Signal<Change>& changed() const { return changed_; }

  private:
    struct CacheKey {
        std::uint64_t storeVersion = 0;
        ReviewRange range = ReviewRange::thirty;
        Date today;
        std::string zone;
        bool operator==(const CacheKey&) const = default;
    };

    Environment env_;
    ReviewWording wording_;
    ReviewRange range_ = ReviewRange::thirty;
    int page_ = 0;
    std::uint64_t storeVersion_ = 1;
    std::optional<CacheKey> cachedKey_;
    // The hour ring looks back 30 days from now, so it is good only until the oldest notice it
    // counts turns 30 days old.
    Date hoursValidUntil_;
    ReviewSnapshot cached_;
    bool storeChangePosted_ = false;
    Signal<Change> changed_;
    Lifetime lifetime_;
    Subscription storeSubscription_;
};

}  // namespace lumivex::review
