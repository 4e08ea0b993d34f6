#include "support/PolicyReplay.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace lumivex {

namespace {

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

using ScriptError = PolicyReplay::ScriptError;

struct Token {
    std::string text;
    bool quoted = false;
};

std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Token token;
        if (line[i] == '"') {
            const auto close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                throw ScriptError("unterminated quote in: " + std::string(line));
            }
            token.text = std::string(line.substr(i + 1, close - i - 1));
            token.quoted = true;
            i = close + 1;
        } else {
            const auto end = line.find_first_of(" \t", i);
            const auto stop = end == std::string_view::npos ? line.size() : end;
            token.text = std::string(line.substr(i, stop - i));
            i = stop;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

double number(std::string_view text, std::string_view line) {
    double value = 0;
    const auto* first = text.data();
    const auto* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || ptr != last || !std::isfinite(value)) {
        throw ScriptError("not a number \"" + std::string(text) + "\" in: " + std::string(line));
    }
    return value;
}

std::string formatNumber(double value) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "?";
    return std::string(buffer, ptr);
}

// The arguments of one action line, sorted into their kinds.
struct Arguments {
    std::vector<Token> words;                    // targets, presences, intents, generations
    std::vector<double> times;                   // "@N"
    std::map<std::string, std::string> options;  // key=value
};

Arguments sortArguments(const std::vector<Token>& tokens, std::string_view line) {
    Arguments args;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const auto& token = tokens[i];
        if (!token.quoted && !token.text.empty() && token.text[0] == '@') {
            args.times.push_back(number(std::string_view(token.text).substr(1), line));
            continue;
        }
        const auto eq = token.text.find('=');
        if (!token.quoted && eq != std::string::npos && eq > 0) {
            args.options[token.text.substr(0, eq)] = token.text.substr(eq + 1);
            continue;
        }
        args.words.push_back(token);
    }
    return args;
}

std::string quotedIfNeeded(const std::string& text) {
    if (text.empty() || text.find_first_of(" \t\"") != std::string::npos) {
        return "\"" + text + "\"";
    }
    return text;
}

std::string_view name(InterventionRung rung) {
    return rung == InterventionRung::first ? "first" : "recurrence";
}

std::string_view name(InterventionPresentationSurface surface) {
    switch (surface) {
        case InterventionPresentationSurface::dadi:
            return "dadi";
        case InterventionPresentationSurface::door:
            return "door";
        case InterventionPresentationSurface::notch:
            return "notch";
    }
    return "?";
}

std::string name(const DadiReason& reason) {
    if (reason.kind == DadiReason::Kind::firstContact) return "firstContact";
    return "recentContact:" + std::to_string(reason.minutesAgo);
}

std::string_view name(HoldEnd end) {
    switch (end) {
        case HoldEnd::expired:
            return "expired";
        case HoldEnd::wrongCall:
            return "wrongCall";
        case HoldEnd::continued:
            return "continued";
        case HoldEnd::guardEnded:
            return "guardEnded";
    }
    return "?";
}

std::string_view name(OutcomeWindowResult result) {
    switch (result) {
        case OutcomeWindowResult::noRecurrenceObserved:
            return "noRecurrenceObserved";
        case OutcomeWindowResult::recurrence:
            return "recurrence";
        case OutcomeWindowResult::inconclusive:
            return "inconclusive";
    }
    return "?";
}

std::string_view name(RecoveryKind kind) {
    return kind == RecoveryKind::wrongCall ? "wrongCall" : "manual";
}

}  // namespace

PolicyReplay::PolicyReplay(InterventionPolicy policy, Date base)
    : policy_(std::move(policy)), base_(base) {}

std::vector<std::string> PolicyReplay::run(std::string_view script) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= script.size()) {
        const auto end = script.find('\n', start);
        const auto stop = end == std::string_view::npos ? script.size() : end;
        auto lines = step(script.substr(start, stop - start));
        out.insert(out.end(), lines.begin(), lines.end());
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::vector<std::string> PolicyReplay::step(std::string_view line) {
    const auto action = parse(line);
    if (!action) return {};
    return describe(policy_.handle(*action));
}

std::optional<InterventionAction> PolicyReplay::parse(std::string_view line) const {
    const auto tokens = tokenize(line);
    if (tokens.empty()) return std::nullopt;
    const std::string& verb = tokens[0].text;
    const auto args = sortArguments(tokens, line);
    const std::string text(line);

    auto time = [&]() -> Date {
        if (args.times.size() != 1) throw ScriptError("expected one @time in: " + text);
        return at(args.times[0]);
    };
    auto word = [&](std::size_t index, const char* what) -> std::string {
        if (index >= args.words.size())
            throw ScriptError(std::string("missing ") + what + " in: " + text);
        return args.words[index].text;
    };
    auto noMoreWords = [&](std::size_t count) {
        if (args.words.size() > count) {
            throw ScriptError("unexpected \"" + args.words[count].text + "\" in: " + text);
        }
    };
    auto option = [&](const std::string& key) -> std::optional<std::string> {
        const auto it = args.options.find(key);
        if (it == args.options.end()) return std::nullopt;
        return it->second;
    };
    auto timeOption = [&](const std::string& key) -> Date {
        const auto value = option(key);
        if (!value || value->empty() || (*value)[0] != '@') {
            throw ScriptError(key + "=@N is required in: " + text);
        }
        return at(number(std::string_view(*value).substr(1), line));
    };

    using A = InterventionAction;
    if (verb == "observationGenerationChanged") {
        const double g = number(word(0, "generation"), line);
        if (g < 0 || g != std::floor(g)) throw ScriptError("bad generation in: " + text);
        return A::observationGenerationChanged(static_cast<std::uint64_t>(g));
    }
    if (verb == "observationPaused") return A::observationPaused(time());
    if (verb == "sustainedMatch") {
        const auto target = word(0, "target");
        noMoreWords(1);
        auto surface = InterventionPresentationSurface::door;
        if (const auto s = option("surface")) {
            if (*s == "door") {
                surface = InterventionPresentationSurface::door;
            } else if (*s == "dadi") {
                surface = InterventionPresentationSurface::dadi;
            } else if (*s == "notch") {
                surface = InterventionPresentationSurface::notch;
            } else {
                throw ScriptError("unknown surface in: " + text);
            }
        }
        auto mode = InterventionRunMode::live;
        if (const auto m = option("mode")) {
            const auto parsed = fromRaw<InterventionRunMode>(*m);
            if (!parsed) throw ScriptError("unknown mode in: " + text);
            mode = *parsed;
        }
        auto reason = DadiReason::firstContact();
        if (const auto r = option("reason")) {
            const std::string prefix = "recentContact:";
            if (r->rfind(prefix, 0) == 0) {
                reason = DadiReason::recentContact(
                    static_cast<int>(number(std::string_view(*r).substr(prefix.size()), line)));
            } else if (*r != "firstContact") {
                throw ScriptError("unknown reason in: " + text);
            }
        }
        return A::sustainedMatch(target, time(), mode, reason, surface);
    }
    if (verb == "leave") {
        noMoreWords(1);
        std::optional<InterventionTarget> target;
        if (!args.words.empty()) target = InterventionTarget(args.words[0].text);
        return A::leave(target, time());
    }
    if (verb == "continueIntentionally") {
        const auto intent = word(0, "intent");
        noMoreWords(1);
        const auto duration = option("for");
        if (!duration) throw ScriptError("for=SECONDS is required in: " + text);
        return A::continueIntentionally(intent, time(), number(*duration, line));
    }
    if (verb == "wrongCall") return A::wrongCall(time());
    if (verb == "manualRecovery") return A::manualRecovery(time());
    if (verb == "observation") {
        const auto target = word(0, "target");
        const auto presence = fromRaw<TargetPresence>(word(1, "presence"));
        if (!presence) throw ScriptError("unknown presence in: " + text);
        noMoreWords(2);
        std::uint64_t generation = policy_.activeObservationGeneration;
        if (const auto g = option("generation")) {
            generation = static_cast<std::uint64_t>(number(*g, line));
        }
        return A::observation(
            CoarseTargetObservation{generation, target, *presence, timeOption("captured")}, time());
    }
    if (verb == "targetReturned") {
        const auto target = word(0, "target");
        noMoreWords(1);
        return A::targetReturned(target, timeOption("captured"), time());
    }
    if (verb == "timeAdvanced") return A::timeAdvanced(time());
    if (verb == "intentionalUseEnded") {
        const auto target = word(0, "target");
        noMoreWords(1);
        return A::intentionalUseEnded(target, time());
    }
    if (verb == "endGuard") return A::endGuard(time());
    if (verb == "historyDeleted") return A::historyDeleted(time());
    if (verb == "interruptionApplicationUnavailable")
        return A::interruptionApplicationUnavailable();
    if (verb == "recoveryFinished") return A::recoveryFinished();
    throw ScriptError("unknown action \"" + verb + "\" in: " + text);
}

std::string PolicyReplay::describe(Date date) const {
    return "@" + formatNumber(date - base_);
}

std::vector<std::string> PolicyReplay::describe(
    const std::vector<InterventionEffect>& effects) const {
    std::vector<std::string> out;
    out.reserve(effects.size());
    for (const auto& effect : effects) out.push_back(describe(effect));
    return out;
}

std::string PolicyReplay::describe(const InterventionEffect& effect) const {
    using E = InterventionEffect;
    auto t = [](const InterventionTarget& target) { return quotedIfNeeded(target.rawValue); };
    return std::visit(
        Overloaded{
            [&](const E::PresentChoice& e) {
                const auto& c = e.context;
                std::string s = "presentChoice " + t(c.target) +
                                " rung=" + std::string(name(c.rung)) +
                                " surface=" + std::string(name(c.surface)) +
                                " mode=" + std::string(toRaw(c.mode)) + " reason=" + name(c.reason);
                if (c.heldUntil) s += " heldUntil=" + describe(*c.heldUntil);
                return s;
            },
            [&](const E::HideTarget& e) { return "hideTarget " + t(e.target); },
            [&](const E::ReleaseIntervention& e) { return "releaseIntervention " + t(e.target); },
            [&](const E::IntentRequired& e) { return "intentRequired " + t(e.target); },
            [&](const E::IntentionalUseStarted& e) {
                return "intentionalUseStarted " + t(e.target) + " until=" + describe(e.expiresAt);
            },
            [&](const E::IntentionalUseEnded& e) { return "intentionalUseEnded " + t(e.target); },
            [&](const E::IntentionalUseExpired& e) {
                return "intentionalUseExpired " + t(e.target);
            },
            [&](const E::RecoveryPresented& e) {
                const auto& n = e.notice;
                return "recoveryPresented " + t(n.target) + " " + std::string(name(n.kind)) +
                       " until=" + describe(n.suppressUntil) +
                       " surface=" + std::string(name(n.surface));
            },
            [&](const E::Outcome& e) {
                return std::visit(
                    Overloaded{
                        [&](const OutcomeEvent::WindowStarted& o) {
                            return "outcome windowStarted " + t(o.target) + " " + describe(o.at);
                        },
                        [&](const OutcomeEvent::SameTargetRecurredWithin10Minutes& o) {
                            return "outcome sameTargetRecurredWithin10Minutes " + t(o.target) +
                                   " " + describe(o.at);
                        },
                        [&](const OutcomeEvent::WindowClosed& o) {
                            return "outcome windowClosed " + t(o.target) + " " +
                                   std::string(name(o.result)) + " " + describe(o.at);
                        },
                    },
                    e.event.value);
            },
            [&](const E::HoldStarted& e) {
                return "holdStarted " + t(e.target) + " until=" + describe(e.expiresAt);
            },
            [&](const E::HoldReclosed& e) { return "holdReclosed " + t(e.target); },
            [&](const E::HoldEnded& e) {
                return "holdEnded " + t(e.target) + " " + std::string(name(e.reason));
            },
            [&](const E::HistoryStateCleared&) { return std::string("historyStateCleared"); },
        },
        effect.value);
}

}  // namespace lumivex
