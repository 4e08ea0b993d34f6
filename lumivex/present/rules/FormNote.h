#pragma once

#include <string>

namespace lumivex::rules {

// The footnote under a section of a Rules form.
struct FormNote {
    std::string text;
    // A refusal or feedback line, drawn in the warning sand colour; otherwise the plain footnote.
    bool feedback = false;
    bool operator==(const FormNote&) const = default;
};

}  // namespace lumivex::rules
