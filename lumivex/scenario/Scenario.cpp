#include "lumivex/scenario/Scenario.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "lumivex/model/Category.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::sim {

namespace {

// A scenario runs at most one day of virtual time.
constexpr double kLongestDuration = 86'400;
// The longest block or rest a scenario's Focus may have, and the most blocks.
constexpr double kLongestMinutes = 24 * 60;
constexpr double kMostRounds = 100;

struct Reader {
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    // Refuses any key of the object outside `keys`, so that a misspelt key is not ignored.
    bool only(const Json& object, const std::string& where,
              std::initializer_list<std::string_view> keys) {
        if (!object.is_object()) return fail(where, "expected an object");
        for (const auto& item : object.items()) {
            bool known = false;
            for (const auto key : keys) known = known || item.key() == key;
            if (!known) return fail(where + "." + text::escapeForLog(item.key()), "unknown key");
        }
        return true;
    }
    // A whole number of minutes in [low, high].
    bool minutes(const Json& object, const char* key, const std::string& where, double low,
                 double high, std::optional<std::int64_t>& out) {
        std::optional<double> d;
        if (!number(object, key, where, d)) return false;
        if (!d) return true;
        if (*d < low || *d > high || std::floor(*d) != *d) {
            return fail(where + "." + key,
                        "expected whole minutes from " + whole(low) + " to " + whole(high));
        }
        out = static_cast<std::int64_t>(*d);
        return true;
    }
    static std::string whole(double d) { return std::to_string(static_cast<long long>(d)); }
    const Json* member(const Json& object, const char* key) {
        if (!object.is_object()) return nullptr;
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
    bool string(const Json& object, const char* key, const std::string& where,
                std::optional<std::string>& out) {
        const Json* v = member(object, key);
        if (!v) return true;
        if (!v->is_string()) return fail(where + "." + key, "expected a text");
        out = v->get<std::string>();
        return true;
    }
    bool number(const Json& object, const char* key, const std::string& where,
                std::optional<double>& out) {
        const Json* v = member(object, key);
        if (!v) return true;
        if (!v->is_number()) return fail(where + "." + key, "expected a number");
        const double d = v->get<double>();
        if (!std::isfinite(d)) return fail(where + "." + key, "expected a finite number");
        out = d;
        return true;
    }
    bool boolean(const Json& object, const char* key, const std::string& where,
                 std::optional<bool>& out) {
        const Json* v = member(object, key);
        if (!v) return true;
        if (!v->is_boolean()) return fail(where + "." + key, "expected true or false");
        out = v->get<bool>();
        return true;
    }
    bool pid(const Json& object, const char* key, const std::string& where,
             std::optional<std::int32_t>& out) {
        std::optional<double> d;
        if (!number(object, key, where, d)) return false;
        if (!d) return true;
        if (*d < 1 || *d > std::numeric_limits<std::int32_t>::max() || std::floor(*d) != *d) {
            return fail(where + "." + key, "expected a process id (a whole number from 1)");
        }
        out = static_cast<std::int32_t>(*d);
        return true;
    }
    bool strings(const Json& object, const char* key, const std::string& where,
                 std::vector<std::string>& out) {
        const Json* v = member(object, key);
        if (!v) return true;
        if (!v->is_array()) return fail(where + "." + key, "expected a list of texts");
        out.clear();
        for (const auto& item : *v) {
            if (!item.is_string()) return fail(where + "." + key, "expected a list of texts");
            out.push_back(item.get<std::string>());
        }
        return true;
    }
    bool window(const Json& object, const std::string& where, WindowScript& out) {
        if (!only(object, where, {"pid", "title", "text", "url", "lines", "loading"})) return false;
        std::optional<std::string> title, text;
        std::optional<bool> loading;
        if (!string(object, "title", where, title) || !string(object, "text", where, text) ||
            !string(object, "url", where, out.url) || !strings(object, "lines", where, out.lines) ||
            !boolean(object, "loading", where, loading)) {
            return false;
        }
        // Only a web page loads.
        if (loading && !out.url) return fail(where + ".loading", "only with \"url\"");
        out.title = title.value_or("");
        out.text = text.value_or("");
        out.loading = loading.value_or(false);
        return true;
    }
    bool guard(const Json& object, const std::string& where, GuardScript& out) {
        if (!only(object, where, {"categories", "sites", "apps"}) ||
            !strings(object, "categories", where, out.categories) ||
            !strings(object, "sites", where, out.sites) ||
            !strings(object, "apps", where, out.apps)) {
            return false;
        }
        for (std::size_t i = 0; i < out.categories.size(); ++i) {
            if (!isVocabularyCategory(out.categories[i])) {
                return fail(where + ".categories[" + std::to_string(i) + "]",
                            "unknown category \"" + text::escapeForLog(out.categories[i]) + "\"");
            }
        }
        return true;
    }
    bool structure(const Json& object, const std::string& where, FocusStructure& out) {
        if (!only(object, where, {"work", "rest", "rounds", "oneStretch"})) return false;
        std::optional<std::int64_t> work, rest, rounds;
        std::optional<bool> oneStretch;
        if (!minutes(object, "work", where, 1, kLongestMinutes, work) ||
            !minutes(object, "rest", where, 0, kLongestMinutes, rest) ||
            !minutes(object, "rounds", where, 1, kMostRounds, rounds) ||
            !boolean(object, "oneStretch", where, oneStretch)) {
            return false;
        }
        if (!work) return fail(where + ".work", "required");
        out.workMinutes = *work;
        out.restMinutes = rest.value_or(0);
        out.rounds = rounds.value_or(1);
        out.oneStretch = oneStretch.value_or(false);
        return true;
    }
    bool edge(const Json& step, const std::string& where, std::optional<FocusBoundaryChoice>& out) {
        std::optional<std::string> answer;
        std::optional<std::int64_t> typed;
        if (!string(step, "edge", where, answer) ||
            !minutes(step, "minutes", where, 1, kLongestMinutes, typed)) {
            return false;
        }
        if (!answer) {
            if (typed) return fail(where + ".minutes", "only with \"edge\"");
            return true;
        }
        if (*answer == "rest" || *answer == "nextBlock") {
            if (!typed) return fail(where + ".minutes", "required for \"" + *answer + "\"");
            out = *answer == "rest" ? FocusBoundaryChoice::rest(*typed)
                                    : FocusBoundaryChoice::nextBlock(*typed);
        } else if (*answer == "moreRest" || *answer == "end") {
            if (typed) return fail(where + ".minutes", "not with \"" + *answer + "\"");
            out = *answer == "end" ? FocusBoundaryChoice::endFocus()
                                   : FocusBoundaryChoice::moreRest();
        } else {
            return fail(where + ".edge",
                        "expected \"rest\", \"nextBlock\", \"moreRest\" or \"end\"");
        }
        return true;
    }
};

// The person's steps: an answer at the door, the screen, a pause, and the Focus's start, edges
// and end.
bool personalSteps(Reader& r, const Json& t, const std::string& where, TimelineStep& step) {
    std::optional<std::string> door, screen;
    if (!r.string(t, "door", where, door) || !r.string(t, "reason", where, step.reason) ||
        !r.string(t, "screen", where, screen)) {
        return false;
    }
    if (door) {
        if (*door == "leave") {
            step.door = TimelineStep::DoorAnswer::leave;
        } else if (*door == "continue") {
            step.door = TimelineStep::DoorAnswer::continued;
        } else if (*door == "wrongCall") {
            step.door = TimelineStep::DoorAnswer::wrongCall;
        } else {
            return r.fail(where + ".door", "expected \"leave\", \"continue\" or \"wrongCall\"");
        }
    }
    if (step.reason && step.door != TimelineStep::DoorAnswer::continued) {
        return r.fail(where + ".reason", "only with \"door\": \"continue\"");
    }
    if (screen) {
        using Event = TimelineStep::ScreenEvent;
        const std::pair<const char*, Event> names[] = {{"lock", Event::lock},
                                                       {"unlock", Event::unlock},
                                                       {"sleep", Event::sleep},
                                                       {"wake", Event::wake}};
        for (const auto& [name, event] : names) {
            if (*screen == name) step.screen = event;
        }
        if (!step.screen) {
            return r.fail(where + ".screen",
                          "expected \"lock\", \"unlock\", \"sleep\" or \"wake\"");
        }
    }
    if (!r.number(t, "pause", where, step.pauseFor)) return false;
    if (step.pauseFor && (*step.pauseFor <= 0 || *step.pauseFor > kLongestDuration)) {
        return r.fail(where + ".pause", "expected seconds above 0, at most 86400");
    }
    std::optional<bool> resume, endFocus;
    if (!r.boolean(t, "resume", where, resume) || !r.boolean(t, "endFocus", where, endFocus)) {
        return false;
    }
    step.resume = resume.value_or(false);
    step.endFocus = endFocus.value_or(false);
    if (const Json* structure = r.member(t, "startFocus")) {
        FocusStructure s;
        if (!r.structure(*structure, where + ".startFocus", s)) return false;
        step.startFocus = s;
    }
    return r.edge(t, where, step.edge);
}

}  // namespace

bool Scenario::startsFocusInTimeline() const {
    for (const auto& step : timeline) {
        if (step.startFocus) return true;
    }
    return false;
}

Result<Scenario> Scenario::parse(std::string_view text) {
    const auto json = lumivex::json::parse(text);
    if (!json) return Error{22, "the scenario is not valid JSON"};
    return fromJson(*json);
}

Result<Scenario> Scenario::fromJson(const Json& json) {
    Reader r;
    Scenario s;
    auto failed = [&r]() -> Result<Scenario> { return Error{22, r.error}; };
    if (!json.is_object()) return Error{22, "the scenario must be a JSON object"};
    if (!r.only(json, "scenario",
                {"start", "duration", "interval", "apps", "timeline", "focus", "alwaysOn", "access",
                 "classifier"})) {
        return failed();
    }

    std::optional<std::string> start;
    if (!r.string(json, "start", "scenario", start)) return failed();
    if (start) {
        const auto date = lumivex::json::parseIso8601(*start);
        if (!date) return Error{22, "scenario.start: expected an ISO 8601 date-time"};
        s.start = *date;
    }
    std::optional<double> duration, interval;
    if (!r.number(json, "duration", "scenario", duration) ||
        !r.number(json, "interval", "scenario", interval)) {
        return failed();
    }
    if (duration) {
        if (*duration <= 0 || *duration > kLongestDuration) {
            return Error{22, "scenario.duration: expected seconds above 0, at most 86400"};
        }
        s.duration = *duration;
    }
    if (interval) {
        if (*interval < 0.5 || *interval > 60) {
            return Error{22, "scenario.interval: expected seconds from 0.5 to 60"};
        }
        s.interval = *interval;
    }

    if (const Json* apps = r.member(json, "apps")) {
        if (!apps->is_array()) return Error{22, "scenario.apps: expected a list"};
        for (std::size_t i = 0; i < apps->size(); ++i) {
            const Json& a = (*apps)[i];
            const std::string where = "scenario.apps[" + std::to_string(i) + "]";
            if (!r.only(a, where, {"pid", "bundle", "name", "category", "tab", "window"})) {
                return failed();
            }
            AppScript app;
            std::optional<std::int32_t> pid;
            std::optional<std::string> name;
            if (!r.pid(a, "pid", where, pid) || !r.string(a, "name", where, name) ||
                !r.string(a, "bundle", where, app.bundleIdentifier) ||
                !r.string(a, "category", where, app.declaredCategory)) {
                return failed();
            }
            if (!pid) return Error{22, where + ".pid: required"};
            app.pid = *pid;
            app.name = name.value_or("");
            for (const auto& known : s.apps) {
                if (known.pid == app.pid) return Error{22, where + ".pid: used twice"};
            }
            if (const Json* tab = r.member(a, "tab")) {
                if (!r.only(*tab, where + ".tab", {"url", "title"}) ||
                    !r.string(*tab, "url", where + ".tab", app.tabURL) ||
                    !r.string(*tab, "title", where + ".tab", app.tabTitle)) {
                    return failed();
                }
            }
            if (const Json* w = r.member(a, "window")) {
                WindowScript window;
                if (w->is_object() && w->contains("pid")) {
                    return Error{22, where + ".window.pid: unknown key"};
                }
                if (!r.window(*w, where + ".window", window)) return failed();
                app.window = std::move(window);
            }
            s.apps.push_back(std::move(app));
        }
    }

    if (const Json* timeline = r.member(json, "timeline")) {
        if (!timeline->is_array()) return Error{22, "scenario.timeline: expected a list"};
        for (std::size_t i = 0; i < timeline->size(); ++i) {
            const Json& t = (*timeline)[i];
            const std::string where = "scenario.timeline[" + std::to_string(i) + "]";
            if (!r.only(t, where,
                        {"at", "front", "tab", "window", "accessibility", "screenRecording", "door",
                         "reason", "screen", "pause", "resume", "startFocus", "edge", "minutes",
                         "endFocus"})) {
                return failed();
            }
            TimelineStep step;
            std::optional<double> at;
            if (!r.number(t, "at", where, at)) return failed();
            if (!at || *at < 0 || *at > s.duration) {
                return Error{22, where + ".at: expected seconds within the duration"};
            }
            step.at = *at;
            if (const Json* f = r.member(t, "front"); f && f->is_null()) {
                step.frontNone = true;
            } else if (!r.pid(t, "front", where, step.front)) {
                return failed();
            }
            if (const Json* tab = r.member(t, "tab")) {
                if (!r.only(*tab, where + ".tab", {"pid", "url", "title"}) ||
                    !r.pid(*tab, "pid", where + ".tab", step.tabPid) ||
                    !r.string(*tab, "url", where + ".tab", step.tabURL) ||
                    !r.string(*tab, "title", where + ".tab", step.tabTitle)) {
                    return failed();
                }
                if (!step.tabPid) return Error{22, where + ".tab.pid: required"};
            }
            if (const Json* w = r.member(t, "window")) {
                WindowScript window;
                if (!r.pid(*w, "pid", where + ".window", step.windowPid) ||
                    !r.window(*w, where + ".window", window)) {
                    return failed();
                }
                if (!step.windowPid) return Error{22, where + ".window.pid: required"};
                step.window = std::move(window);
            }
            if (!r.boolean(t, "accessibility", where, step.accessibilityTrusted) ||
                !r.boolean(t, "screenRecording", where, step.screenRecording)) {
                return failed();
            }
            // Every process a step names is one of the scenario's applications.
            for (const auto& [key, pid] :
                 {std::pair{"front", step.front}, std::pair{"tab.pid", step.tabPid},
                  std::pair{"window.pid", step.windowPid}}) {
                if (!pid) continue;
                bool known = false;
                for (const auto& app : s.apps) known = known || app.pid == *pid;
                if (!known) {
                    return Error{22, where + "." + key + ": no application has process id " +
                                         std::to_string(*pid)};
                }
            }
            if (!personalSteps(r, t, where, step)) return failed();
            s.timeline.push_back(std::move(step));
        }
    }

    if (const Json* focus = r.member(json, "focus")) {
        GuardScript guard;
        if (!r.guard(*focus, "scenario.focus", guard)) return failed();
        s.focus = std::move(guard);
    }
    if (const Json* alwaysOn = r.member(json, "alwaysOn")) {
        if (!r.guard(*alwaysOn, "scenario.alwaysOn", s.alwaysOn)) return failed();
    }
    if (const Json* access = r.member(json, "access")) {
        std::optional<bool> ax, screen;
        if (!r.only(*access, "scenario.access", {"accessibility", "screenRecording"}) ||
            !r.boolean(*access, "accessibility", "scenario.access", ax) ||
            !r.boolean(*access, "screenRecording", "scenario.access", screen)) {
            return failed();
        }
        s.accessibilityTrusted = ax.value_or(s.accessibilityTrusted);
        s.screenRecording = screen.value_or(s.screenRecording);
    }
    if (const Json* classifier = r.member(json, "classifier")) {
        std::optional<bool> native;
        if (!r.only(*classifier, "scenario.classifier", {"native", "rules"}) ||
            !r.boolean(*classifier, "native", "scenario.classifier", native)) {
            return failed();
        }
        s.nativeClassifier = native.value_or(true);
        if (const Json* rules = r.member(*classifier, "rules")) {
            if (!rules->is_array()) return Error{22, "scenario.classifier.rules: expected a list"};
            for (std::size_t i = 0; i < rules->size(); ++i) {
                const std::string where = "scenario.classifier.rules[" + std::to_string(i) + "]";
                const Json& rule = (*rules)[i];
                std::optional<std::string> contains, label;
                std::optional<double> conf;
                std::optional<bool> confirmed;
                if (!r.only(rule, where, {"contains", "label", "conf", "confirmed"}) ||
                    !r.string(rule, "contains", where, contains) ||
                    !r.string(rule, "label", where, label) ||
                    !r.number(rule, "conf", where, conf) ||
                    !r.boolean(rule, "confirmed", where, confirmed)) {
                    return failed();
                }
                if (!contains || !label || !conf) {
                    return Error{22, where + ": needs \"contains\", \"label\" and \"conf\""};
                }
                if (*conf < 0 || *conf > 1) return Error{22, where + ".conf: expected 0 to 1"};
                s.classifierRules.push_back({*contains, *label, *conf, confirmed.value_or(true)});
            }
        }
    }
    if (!r.error.empty()) return failed();
    return s;
}

}  // namespace lumivex::sim
