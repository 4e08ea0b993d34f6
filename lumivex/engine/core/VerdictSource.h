#pragma once

#include <string_view>

namespace lumivex {

// Where a verdict came from: an exact or built-in rule, the page's address, the application's
// declared category, the window's text read through Accessibility, or text recognised in a
// capture of the window.
enum class VerdictSource { rule, url, app, ax, ocr };

// The short name the views and the logs show: "rule", "url", "app", "ax" or "ocr".
constexpr std::string_view verdictSourceName(VerdictSource source) {
    switch (source) {
        case VerdictSource::rule:
            return "rule";
        case VerdictSource::url:
            return "url";
        case VerdictSource::app:
            return "app";
        case VerdictSource::ax:
            return "ax";
        case VerdictSource::ocr:
            return "ocr";
    }
    return "rule";
}

}  // namespace lumivex
