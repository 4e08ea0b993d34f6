#pragma once

#include <string_view>

namespace lumivex {

// A user-visible health warning: the English text (also the localisation key) and the note for
// translators.
struct HistoryWarning {
    std::string_view text;
    std::string_view comment;
};

namespace historyWarnings {

inline constexpr HistoryWarning kUnavailable{
    "Event history is unavailable. Core protection is still available.",
    "Health warning: the local event history could not be opened."};
inline constexpr HistoryWarning kUnreadableRemoved{
    "%lld unreadable beta history entries were removed.",
    "Health warning after loading history. Plural on the count."};
inline constexpr HistoryWarning kNotSaved{
    "Event history could not be saved. Core protection is still available.",
    "Health warning: writing the local event history failed."};
inline constexpr HistoryWarning kExpiredNotRemoved{
    "Expired history could not be removed.",
    "Health warning: pruning history past its retention failed."};
inline constexpr HistoryWarning kSummariesNotRead{
    "Daily outcome summaries could not be read.",
    "Health warning: Review's daily summaries could not be loaded."};
inline constexpr HistoryWarning kSummariesNotSaved{
    "Daily outcome summaries could not be saved.",
    "Health warning: Review's daily summaries could not be saved."};
inline constexpr HistoryWarning kPendingNotRead{
    "Pending outcome state could not be read.",
    "Health warning: the pending after-a-Leave checks could not be loaded."};
inline constexpr HistoryWarning kPendingNotSaved{
    "Pending outcome state could not be saved.",
    "Health warning: the pending after-a-Leave checks could not be saved."};
inline constexpr HistoryWarning kFileNotCleared{
    "History is cleared in the app but the beta history file could not be cleared. Quit the app "
    "and retry "
    "deletion.",
    "Health warning: deleting history left the file on disk."};
inline constexpr HistoryWarning kLegacyNotTrashed{
    "Older history could not be moved to Trash. Quit the app and retry.",
    "Health warning: moving the old history file to the Trash failed."};

}  // namespace historyWarnings
}  // namespace lumivex
