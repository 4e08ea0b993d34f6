#include "lumivex/model/CommitmentPolicy.h"

#include <algorithm>

#include "lumivex/model/UnreadableValue.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/platform/time/Clock.h"

namespace lumivex {

namespace {

bool sameTask(const std::string& a, const std::string& b) {
    return a == b || text::foldCase(a) == text::foldCase(b);
}

std::optional<Json> storedJson(const UserDefaults& defaults, std::string_view key) {
    const auto data = defaults.data(key);
    if (!data) return std::nullopt;
    return json::parse(*data);
}

}  // namespace

CommitmentPolicy::CommitmentPolicy(UserDefaults& defaults, std::function<Date()> now,
                                   Calendar calendar)
    : defaults_(defaults), now_(std::move(now)), calendar_(std::move(calendar)) {
    if (!now_) now_ = [] { return SystemClock::shared().now(); };
    if (defaults_.contains(Keys::current)) {
        const auto value = storedJson(defaults_, Keys::current);
        current_ = value ? WorkCommitment::fromJson(*value) : std::nullopt;
        if (!current_) {
            keepUnreadableValue(defaults_, Keys::current);
            unreadableKeys_.emplace_back(Keys::current);
        }
    }

    std::vector<RecentCommitment> list;
    const bool recentsStored = defaults_.contains(Keys::recents);
    if (recentsStored) {
        const auto value = storedJson(defaults_, Keys::recents);
        bool readable = value && value->is_array();
        if (readable) {
            for (const auto& entry : *value) {
                auto recent = RecentCommitment::fromJson(entry);
                if (!recent) {
                    readable = false;
                    list.clear();
                    break;
                }
                list.push_back(std::move(*recent));
            }
        }
        if (!readable) {
            keepUnreadableValue(defaults_, Keys::recents);
            unreadableKeys_.emplace_back(Keys::recents);
        }
    }

    const Date at = now_();
    if (current_ && current_->endsAt && *current_->endsAt <= at) {
        // It ran out while the app was closed.
        list.insert(list.begin(), RecentCommitment{*current_, *current_->endsAt});
        current_.reset();
    }
    recents_ = normalized(std::move(list), at);
    persistCurrent();
    // No list stored reads as an empty one: a start with none to keep writes nothing.
    if (recentsStored || !recents_.empty()) persistRecents();
}

CommitmentStart CommitmentPolicy::startFocus(std::string_view task, std::optional<Date> endsAt,
                                             CommitmentSource source) {
    const Date at = now_();
    std::string trimmed = text::trim(task);
    if (trimmed.empty()) return CommitmentValidationError::missingProtectedTask;
    if (endsAt && !(*endsAt > at)) return CommitmentValidationError::timeBoundaryNotInFuture;

    if (current_) remember(*current_, at);
    current_ = WorkCommitment{std::move(trimmed), at, endsAt};
    persistCurrent();
    storeDayToken(now_());
    return CommitmentCommand{WorkGuardContext::committed(*current_, source)};
}

CommitmentCommand CommitmentPolicy::startWithoutCommitment(std::optional<Date> endsAt) {
    if (current_) {
        const WorkCommitment old = std::move(*current_);
        current_.reset();
        persistCurrent();
        remember(old, now_());
    }
    const Date at = now_();
    storeDayToken(at);
    return CommitmentCommand{WorkGuardContext::withoutCommitment(at, endsAt)};
}

std::optional<WorkCommitment> CommitmentPolicy::endCurrent() {
    if (!current_) return std::nullopt;
    WorkCommitment old = std::move(*current_);
    current_.reset();
    persistCurrent();
    remember(old, now_());
    return old;
}

void CommitmentPolicy::moveCurrentEnd(Date endsAt) {
    if (!current_ || current_->endsAt == endsAt) return;
    current_->endsAt = endsAt;
    persistCurrent();
}

void CommitmentPolicy::deleteAll() {
    current_.reset();
    recents_.clear();
    defaults_.remove(Keys::current);
    defaults_.remove(Keys::recents);
}

std::vector<RecentCommitment> CommitmentPolicy::normalized(std::vector<RecentCommitment> list,
                                                           Date now) {
    std::stable_sort(
        list.begin(), list.end(),
        [](const RecentCommitment& a, const RecentCommitment& b) { return a.savedAt > b.savedAt; });
    std::vector<RecentCommitment> taken;
    std::vector<std::string> foldedTasks;
    for (auto& entry : list) {
        if (taken.size() == kMaxRecents) break;
        const TimeInterval age = now - entry.savedAt;
        if (age < 0 || age > kRecentLifetime) continue;
        std::string folded = text::foldCase(entry.commitment.protectedTask);
        if (std::find(foldedTasks.begin(), foldedTasks.end(), folded) != foldedTasks.end()) {
            continue;
        }
        foldedTasks.push_back(std::move(folded));
        taken.push_back(std::move(entry));
    }
    return taken;
}

std::string CommitmentPolicy::localDayToken(Date date, const Calendar& calendar) {
    const auto parts = calendar.components(date);
    // The Gregorian eras: 1 for years of the common era, 0 before it (year 0 is 1 BC).
    const int era = parts.year > 0 ? 1 : 0;
    const int year = parts.year > 0 ? parts.year : 1 - parts.year;
    return std::to_string(era) + "-" + std::to_string(year) + "-" + std::to_string(parts.month) +
           "-" + std::to_string(parts.day);
}

void CommitmentPolicy::remember(const WorkCommitment& commitment, Date at) {
    std::erase_if(recents_, [&](const RecentCommitment& r) {
        return sameTask(r.commitment.protectedTask, commitment.protectedTask);
    });
    recents_.insert(recents_.begin(), RecentCommitment{commitment, at});
    recents_ = normalized(std::move(recents_), at);
    persistRecents();
}

void CommitmentPolicy::persistCurrent() {
    if (!current_) {
        defaults_.remove(Keys::current);
        return;
    }
    defaults_.setData(Keys::current, json::dump(current_->toJson()));
}

void CommitmentPolicy::persistRecents() {
    Json list = Json::array();
    for (const auto& recent : recents_) list.push_back(recent.toJson());
    defaults_.setData(Keys::recents, json::dump(list));
}

void CommitmentPolicy::storeDayToken(Date at) {
    defaults_.setString(Keys::lastOfferOrSkipDay, localDayToken(at, calendar_));
}

}  // namespace lumivex
