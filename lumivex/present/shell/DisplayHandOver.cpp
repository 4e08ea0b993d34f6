#include "lumivex/present/shell/DisplayHandOver.h"

#include <algorithm>
#include <vector>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr int kVersion = 1;

Error refused(std::string why) {
    return Error{0, std::move(why)};
}

std::optional<Date> dateAt(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return json::date(*it);
}

std::optional<int> sideOrPlace(const Json& object, std::string_view key, int lowest) {
    const auto value = json::integer(object, key);
    if (!value || *value < lowest || *value > DisplayHandOver::kLargestSide) return std::nullopt;
    return static_cast<int>(*value);
}

Json focusJson(const CarriedFocus& focus) {
    Json out{{"startedAt", json::date(focus.startedAt)}, {"typedTask", focus.typedTask}};
    if (focus.endsAt) out["endsAt"] = json::date(*focus.endsAt);
    if (focus.pausedAt && focus.pausedUntil) {
        out["pausedAt"] = json::date(*focus.pausedAt);
        out["pausedUntil"] = json::date(*focus.pausedUntil);
    }
    return out;
}

Result<CarriedFocus> readFocus(const Json& value, Date writtenAt) {
    if (!value.is_object()) return refused("the Focus is not an object");
    CarriedFocus focus;
    const auto started = dateAt(value, "startedAt");
    if (!started || *started > writtenAt)
        return refused("the Focus has no start before the hand-over");
    focus.startedAt = *started;
    const auto typed = json::boolean(value, "typedTask");
    if (!typed) return refused("the Focus does not say whether it has a typed task");
    focus.typedTask = *typed;
    if (value.contains("endsAt")) {
        focus.endsAt = dateAt(value, "endsAt");
        if (!focus.endsAt || *focus.endsAt <= focus.startedAt) {
            return refused("the Focus's end is not after its start");
        }
    }
    if (value.contains("pausedAt") || value.contains("pausedUntil")) {
        focus.pausedAt = dateAt(value, "pausedAt");
        focus.pausedUntil = dateAt(value, "pausedUntil");
        if (!focus.pausedAt || !focus.pausedUntil || *focus.pausedAt < focus.startedAt ||
            *focus.pausedAt > writtenAt || *focus.pausedUntil <= *focus.pausedAt) {
            return refused("the Focus's pause is not within it");
        }
    }
    return focus;
}

Result<CarriedWindow> readWindow(const Json& value) {
    if (!value.is_object()) return refused("the window is not an object");
    const auto x = sideOrPlace(value, "x", -DisplayHandOver::kLargestSide);
    const auto y = sideOrPlace(value, "y", -DisplayHandOver::kLargestSide);
    const auto width = sideOrPlace(value, "width", 1);
    const auto height = sideOrPlace(value, "height", 1);
    const auto maximized = json::boolean(value, "maximized");
    const auto shown = json::boolean(value, "shown");
    if (!x || !y || !width || !height || !maximized || !shown) {
        return refused("the window's place, size or showing is missing or out of bounds");
    }
    return CarriedWindow{*x, *y, *width, *height, *maximized, *shown};
}

// A ladder key as it is taken: not empty, not too long, well-formed text with no control
// character (C0, DEL or C1) in it.
bool keyTaken(std::string_view key) {
    if (key.empty() || key.size() > DisplayHandOver::kLongestKey || !text::isValidUtf8(key)) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7F) return false;
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (c == 0xC2 && i + 1 < key.size() && static_cast<unsigned char>(key[i + 1]) <= 0x9F) {
            return false;
        }
    }
    return true;
}

// What is wrong with a door's clock in a hand-over written at `writtenAt`; none when it is taken.
const char* clockProblem(const GrantStreakClock& clock, Date writtenAt) {
    const auto counted = [](std::int64_t n) {
        return n >= 1 && n <= DisplayHandOver::kHighestCount;
    };
    if (!counted(clock.typedTierCount) || !counted(clock.minutesIndex)) {
        return "a door's count is out of bounds";
    }
    if (!clock.typedTierWindowStartedAt || !clock.lastGrantAt) {
        return "a door's day or last grant is missing";
    }
    const Date opened = *clock.typedTierWindowStartedAt;
    if (opened > writtenAt || writtenAt - opened > GrantStreakClock::kTypedTierWindow) {
        return "a door's day was not open at the hand-over";
    }
    if (*clock.lastGrantAt < opened || *clock.lastGrantAt > writtenAt) {
        return "a door's last grant is outside its day or after the hand-over";
    }
    return nullptr;
}

// The doors the reader takes, kMostDoors at most: those with the most grants of the day and, of
// those with as many, the ones granted last.
Json continuesJson(const ContinueClocks& clocks, Date writtenAt) {
    std::vector<const ContinueClocks::value_type*> doors;
    for (const auto& door : clocks) {
        if (keyTaken(door.first) && !clockProblem(door.second, writtenAt)) doors.push_back(&door);
    }
    std::stable_sort(doors.begin(), doors.end(), [](const auto* a, const auto* b) {
        if (a->second.typedTierCount != b->second.typedTierCount) {
            return a->second.typedTierCount > b->second.typedTierCount;
        }
        return *a->second.lastGrantAt > *b->second.lastGrantAt;
    });
    if (doors.size() > DisplayHandOver::kMostDoors) doors.resize(DisplayHandOver::kMostDoors);
    Json out = Json::array();
    for (const auto* door : doors) {
        const GrantStreakClock& clock = door->second;
        out.push_back(Json{{"key", door->first},
                           {"count", clock.typedTierCount},
                           {"dayOpenedAt", json::date(*clock.typedTierWindowStartedAt)},
                           {"grantsInARow", clock.minutesIndex},
                           {"lastGrantAt", json::date(*clock.lastGrantAt)}});
    }
    return out;
}

Result<ContinueClocks> readContinues(const Json& value, Date writtenAt) {
    if (!value.is_array()) return refused("the doors' Continues are not a list");
    if (value.size() > DisplayHandOver::kMostDoors) {
        return refused("it carries the Continues of more doors than are handed over");
    }
    ContinueClocks out;
    for (const auto& door : value) {
        if (!door.is_object()) return refused("a door's Continues are not an object");
        const auto key = json::string(door, "key");
        if (!key || !keyTaken(*key)) {
            return refused("a door's key is missing, empty, too long or not plain text");
        }
        const auto count = json::integer(door, "count");
        const auto inARow = json::integer(door, "grantsInARow");
        if (!count || !inARow) return refused("a door's count is missing");
        GrantStreakClock clock;
        clock.typedTierCount = *count;
        clock.minutesIndex = *inARow;
        clock.typedTierWindowStartedAt = dateAt(door, "dayOpenedAt");
        clock.lastGrantAt = dateAt(door, "lastGrantAt");
        if (const char* problem = clockProblem(clock, writtenAt)) return refused(problem);
        if (!out.emplace(*key, clock).second) return refused("a door is there twice");
    }
    return out;
}

}  // namespace

std::string DisplayHandOver::write() const {
    Json out{{"version", kVersion}, {"process", process}, {"writtenAt", json::date(writtenAt)}};
    if (focus) out["focus"] = focusJson(*focus);
    if (window) {
        out["window"] = Json{{"x", window->x},
                             {"y", window->y},
                             {"width", window->width},
                             {"height", window->height},
                             {"maximized", window->maximized},
                             {"shown", window->shown}};
    }
    if (auto doors = continuesJson(continues, writtenAt); !doors.empty()) {
        out["continues"] = std::move(doors);
    }
    return json::dump(out);
}

Result<DisplayHandOver> DisplayHandOver::read(std::string_view text, std::int64_t process,
                                              Date now) {
    if (text.size() > kLongest) return refused("it is longer than a hand-over can be");
    const auto value = json::parse(text);
    if (!value || !value->is_object()) return refused("it is not a JSON object");
    if (json::integer(*value, "version") != kVersion) return refused("it is of another version");
    if (json::integer(*value, "process") != process) {
        return refused("another process wrote it");
    }
    DisplayHandOver out;
    out.process = process;
    const auto written = dateAt(*value, "writtenAt");
    if (!written || *written > now + kClockSlack) return refused("it was not written before now");
    out.writtenAt = *written;
    if (const auto it = value->find("focus"); it != value->end()) {
        auto focus = readFocus(*it, out.writtenAt);
        if (!focus) return focus.error();
        out.focus = *focus;
    }
    if (const auto it = value->find("window"); it != value->end()) {
        auto window = readWindow(*it);
        if (!window) return window.error();
        out.window = *window;
    }
    if (const auto it = value->find("continues"); it != value->end()) {
        auto continues = readContinues(*it, out.writtenAt);
        if (!continues) return continues.error();
        out.continues = std::move(*continues);
    }
    return out;
}

}  // namespace lumivex
