#include "lumivex/present/shell/DisplayHandOver.h"

#include "lumivex/platform/storage/Json.h"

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
    return out;
}

}  // namespace lumivex
