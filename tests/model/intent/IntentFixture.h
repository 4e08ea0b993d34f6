#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lumivex/model/Intent.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Clock.h"

namespace lumivex::testing {

// An Intent store over in-memory defaults, a virtual clock and the English texts, with predictable
// UUIDs. `relaunch()` makes a new store over the same defaults, as a second launch would.
class IntentTest : public ::testing::Test {
  protected:
    void SetUp() override { UuidSource::setShared(std::make_shared<SequenceUuidSource>()); }
    void TearDown() override { UuidSource::setShared(nullptr); }

    Intent& launch() {
        intent_ = std::make_unique<Intent>(defaults, clock, localizer);
        return *intent_;
    }
    Intent& intent() { return intent_ ? *intent_ : launch(); }

    // The stored mode list, decoded.
    Json storedModes() const {
        const auto data = defaults.data(Intent::Keys::guardModes);
        if (!data) return nullptr;
        return json::parse(*data).value_or(nullptr);
    }
    void storeModes(const Json& list) {
        defaults.setData(Intent::Keys::guardModes, json::dump(list));
    }

    static Json storedMode(const std::string& id, Json policies = Json::object()) {
        return Json{{"id", id}, {"name", id}, {"icon", "book"}, {"policies", std::move(policies)}};
    }

    MemoryDefaults defaults;
    VirtualClock clock{Date::fromReference(760'000'000)};
    CatalogLocalizer localizer;

  private:
    std::unique_ptr<Intent> intent_;
};

}  // namespace lumivex::testing
