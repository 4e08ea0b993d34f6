#pragma once

#include <functional>
#include <string>

namespace lumivex {

// One guard category row as the views list it.
struct WatchCategory {
    std::string id;      // the category name, e.g. "Social Media"; the row's identity
    std::string detail;  // a one-line description
    std::string icon;    // a symbol name

    bool operator==(const WatchCategory&) const = default;
};

}  // namespace lumivex

template <>
struct std::hash<lumivex::WatchCategory> {
    std::size_t operator()(const lumivex::WatchCategory& c) const noexcept {
        std::size_t h = 0;
        for (const auto* part : {&c.id, &c.detail, &c.icon}) {
            h = h * 1'000'003u ^ std::hash<std::string>{}(*part);
        }
        return h;
    }
};
