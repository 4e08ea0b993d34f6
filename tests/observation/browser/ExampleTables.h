#pragma once

#include <gtest/gtest.h>

#include "lumivex/observation/DetectorTables.h"

namespace lumivex::testing {

// Detector tables with example domains, so no test depends on the bundled lists.
inline const DetectorTables& exampleTables() {
    static const DetectorTables tables = [] {
        auto parsed = DetectorTables::parse(R"({
          "browsers": {"firefox-esr": "Firefox", "chromium": "Chromium",
                       "org.example.browser": "Example Browser"},
          "adultDomains": ["adult.example", "both.example"],
          "gamblingDomains": ["casino.example", "both.example"],
          "moderatedPlatforms": ["video.example", "social.example"],
          "moderatedAppBundles": ["org.example.VideoApp"],
          "moderatedAppNames": ["youtube", "视频"],
          "applicationCategories": {"public.app-category.casino-games": "Gambling",
                                    "public.app-category.games": "Games & Gaming"},
          "chromiumBased": ["Chromium"],
          "browserTitleNames": {"Firefox": ["Mozilla Firefox"]}
        })");
        EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().message);
        return parsed.ok() ? *parsed : DetectorTables{};
    }();
    return tables;
}

inline std::shared_ptr<const DetectorTables> exampleTablesPtr() {
    return std::shared_ptr<const DetectorTables>(&exampleTables(), [](const DetectorTables*) {});
}

}  // namespace lumivex::testing
