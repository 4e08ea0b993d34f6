#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/GuardMode.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::rules {

// The rest mode of a Focus's form: which Focus runs while the shown one rests. Its changes reach
// the pane through `Intent`. Main loop only.
class FocusRest {
  public:
    struct Environment {
        Intent& intent;
        const Localizer& localizer;
        std::string nothing;  // the choice of no Focus
        // The Focus the form shows.
        std::function<const GuardMode&()> shownMode;
    };

    struct Choice {
        std::string tag;  // empty for "nothing", else a Focus id
        std::string title;
        bool operator==(const Choice&) const = default;
    };

    explicit FocusRest(Environment environment) : env_(std::move(environment)) {}

    std::vector<Choice> choices() const;
    // The tag of the shown Focus's rest Focus; empty when it has none or that Focus is gone.
    std::string selection() const;
    void choose(std::string_view tag);
    std::string note() const;

  private:
    Environment env_;
};

}  // namespace lumivex::rules
