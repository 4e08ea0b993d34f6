#pragma once

#include <gtest/gtest.h>

#include <string>

#include "history/store/StoreFixture.h"
#include "lumivex/present/review/ReviewModel.h"

namespace lumivex::testing {

// A store whose history is written as log lines and stored daily counts, then opened; the
// clock stands on Friday 2027-01-15 20:00 UTC.
class ReviewTest : public StoreTest {
  protected:
    ReviewTest() { loop.virtualClock().jumpWall(12 * 3600.0); }

    // One log line at `at`; `scope` a category raw value or empty, `outcome` a raw value or empty.
    void event(Date at, const std::string& kind, const std::string& category = "",
               const std::string& outcome = "") {
        std::string extra;
        if (!outcome.empty()) extra += ",\"outcome\":\"" + outcome + "\"";
        if (!category.empty()) {
            extra += ",\"scope\":{\"identifier\":\"" + category + "\",\"kind\":\"category\"}";
        }
        log_ += line(iso(at), kind, ++lineNumber_, extra);
    }
    void events(int n, Date at, const std::string& kind, const std::string& category = "",
                const std::string& outcome = "") {
        for (int i = 0; i < n; ++i) event(at + i, kind, category, outcome);
    }
    BetaEventStore& openWithHistory() {
        fs.put(logPath, log_);
        return open();
    }
    Date daysAgo(int n, int hour = 10) {
        return calendar.addingDays(calendar.startOfDay(now()), -n) + hour * 3600.0;
    }
    review::ReviewSnapshot compute(review::ReviewRange range = review::ReviewRange::thirty) {
        return review::ReviewModel::compute(*store, range, now(), calendar, localizer, "en_US");
    }

  private:
    std::string log_;
    int lineNumber_ = 0;
};

}  // namespace lumivex::testing
