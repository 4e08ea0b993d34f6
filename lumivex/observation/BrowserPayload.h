#pragma once

#include <string>
#include <string_view>

#include "lumivex/observation/DetectorTables.h"

namespace lumivex::Detector {

// A browser window's title as the page's title, the same on every road: without white space at
// its ends and without the name of the browser that ends it after a dash ("Page — Mozilla
// Firefox", "Page - Chromium"; one name, once). A site's name at its end stays: the classifier
// reads a title's last part as the site's name.
std::string pageTitle(std::string_view windowTitle,
                      const DetectorTables& tables = *DetectorTables::shared());

}  // namespace lumivex::Detector
