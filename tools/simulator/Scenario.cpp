#include "Scenario.h"

#include <cmath>
#include <limits>

namespace lumivex::sim {

namespace {

// A scenario runs at most one day of virtual time.
constexpr double kLongestDuration = 86'400;

struct Reader {
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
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
        if (!object.is_object()) return fail(where, "expected an object");
        std::optional<std::string> title, text;
        if (!string(object, "title", where, title) || !string(object, "text", where, text) ||
            !string(object, "url", where, out.url) || !strings(object, "lines", where, out.lines)) {
            return false;
        }
        out.title = title.value_or("");
        out.text = text.value_or("");
        return true;
    }
    bool guard(const Json& object, const std::string& where, GuardScript& out) {
        if (!object.is_object()) return fail(where, "expected an object");
        return strings(object, "categories", where, out.categories) &&
               strings(object, "sites", where, out.sites) &&
               strings(object, "apps", where, out.apps);
    }
};

}  // namespace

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
            if (!a.is_object()) return Error{22, where + ": expected an object"};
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
                if (!tab->is_object()) return Error{22, where + ".tab: expected an object"};
                if (!r.string(*tab, "url", where + ".tab", app.tabURL) ||
                    !r.string(*tab, "title", where + ".tab", app.tabTitle)) {
                    return failed();
                }
            }
            if (const Json* w = r.member(a, "window")) {
                WindowScript window;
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
            if (!t.is_object()) return Error{22, where + ": expected an object"};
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
                if (!r.pid(*tab, "pid", where + ".tab", step.tabPid) ||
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
            if (const Json* sc = r.member(t, "scripting")) {
                std::optional<bool> fails;
                if (!r.pid(*sc, "pid", where + ".scripting", step.scriptingPid) ||
                    !r.boolean(*sc, "fails", where + ".scripting", fails)) {
                    return failed();
                }
                if (!step.scriptingPid) return Error{22, where + ".scripting.pid: required"};
                step.scriptingFails = fails.value_or(true);
            }
            if (!r.boolean(t, "accessibility", where, step.accessibilityTrusted) ||
                !r.boolean(t, "screenRecording", where, step.screenRecording)) {
                return failed();
            }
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
        if (!r.boolean(*access, "accessibility", "scenario.access", ax) ||
            !r.boolean(*access, "screenRecording", "scenario.access", screen) ||
            !r.strings(*access, "automation", "scenario.access", s.automation)) {
            return failed();
        }
        s.accessibilityTrusted = ax.value_or(s.accessibilityTrusted);
        s.screenRecording = screen.value_or(s.screenRecording);
    }
    if (const Json* classifier = r.member(json, "classifier")) {
        std::optional<bool> native;
        if (!r.boolean(*classifier, "native", "scenario.classifier", native)) return failed();
        s.nativeClassifier = native.value_or(true);
        if (const Json* rules = r.member(*classifier, "rules")) {
            if (!rules->is_array()) return Error{22, "scenario.classifier.rules: expected a list"};
            for (std::size_t i = 0; i < rules->size(); ++i) {
                const std::string where = "scenario.classifier.rules[" + std::to_string(i) + "]";
                const Json& rule = (*rules)[i];
                std::optional<std::string> contains, label;
                std::optional<double> conf;
                std::optional<bool> confirmed;
                if (!r.string(rule, "contains", where, contains) ||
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
