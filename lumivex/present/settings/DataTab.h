#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// Settings › Data: what is kept here and every deletion, each behind its confirmation. The tab
// holds which confirmation is open; the deletions belong to their owners. Main loop only.
class DataTab {
  public:
    enum class Deletion { history, legacyHistory, focuses, rules, declarations };

    struct Inputs {
        std::size_t outcomeRecords = 0;
        std::size_t dailyTotals = 0;
        std::optional<std::string> persistenceWarning;
        std::optional<std::string> loadWarning;
        bool legacyHistoryPresent = false;
        bool legacyDeclarationsPresent = false;
    };
    struct Actions {
        std::function<void()> deleteHistory;
        std::function<void()> moveLegacyHistoryToTrash;
        std::function<void()> deleteFocuses;
        std::function<void()> deleteRules;
        std::function<void()> deleteDeclarations;
    };
    struct Confirmation {
        std::string title;
        std::string confirmButton;
        std::string message;
    };

    DataTab(Actions actions, const Localizer& localizer)
        : actions_(std::move(actions)), localizer_(localizer) {}

    // The warning shown under the counts: the persistence warning, else the load warning.
    static std::optional<std::string> warning(const Inputs& in);
    // The deletion buttons shown, in order.
    static std::vector<Deletion> buttons(const Inputs& in);
    std::string buttonTitle(Deletion d) const;
    Confirmation confirmation(Deletion d) const;

    // A button asks; the confirmation runs the deletion or does nothing.
    void request(Deletion d) { pending_ = d; }
    const std::optional<Deletion>& pending() const { return pending_; }
    void confirm();
    void cancel() { pending_.reset(); }

  private:
    Actions actions_;
    const Localizer& localizer_;
    std::optional<Deletion> pending_;
};

// Settings › About.
struct AboutTab {
    // The build's version, or "Beta" when the build carries none.
    static std::string version(const std::optional<std::string>& buildVersion);
    static std::string compatibility(const Localizer& localizer);
    static std::string browsers(const Localizer& localizer);
    static std::string coreBoundary(const Localizer& localizer);
};

}  // namespace lumivex
