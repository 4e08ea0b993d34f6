#include "lumivex/model/WorkCommitment.h"

namespace lumivex {

Json WorkCommitment::toJson() const {
    Json out{{"protectedTask", protectedTask}, {"startedAt", json::date(startedAt)}};
    if (endsAt) out["endsAt"] = json::date(*endsAt);
    return out;
}

std::optional<WorkCommitment> WorkCommitment::fromJson(const Json& value) {
    if (!value.is_object() || !value.contains("startedAt")) return std::nullopt;
    auto task = json::string(value, "protectedTask");
    const auto started = json::date(value.at("startedAt"));
    if (!task || !started) return std::nullopt;
    WorkCommitment out{std::move(*task), *started, std::nullopt};
    if (const auto it = value.find("endsAt"); it != value.end() && !it->is_null()) {
        out.endsAt = json::date(*it);
        if (!out.endsAt) return std::nullopt;
    }
    return out;
}

Json RecentCommitment::toJson() const {
    return Json{{"commitment", commitment.toJson()}, {"savedAt", json::date(savedAt)}};
}

std::optional<RecentCommitment> RecentCommitment::fromJson(const Json& value) {
    if (!value.is_object() || !value.contains("commitment") || !value.contains("savedAt")) {
        return std::nullopt;
    }
    auto commitment = WorkCommitment::fromJson(value.at("commitment"));
    const auto saved = json::date(value.at("savedAt"));
    if (!commitment || !saved) return std::nullopt;
    return RecentCommitment{std::move(*commitment), *saved};
}

std::string_view toRaw(CommitmentSource source) {
    switch (source) {
        case CommitmentSource::newTask:
            return "new";
        case CommitmentSource::reused:
            return "reused";
    }
    return "new";
}

template <>
std::optional<CommitmentSource> fromRaw<CommitmentSource>(std::string_view raw) {
    if (raw == "new") return CommitmentSource::newTask;
    if (raw == "reused") return CommitmentSource::reused;
    return std::nullopt;
}

}  // namespace lumivex
