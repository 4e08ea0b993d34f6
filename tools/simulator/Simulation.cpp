#include "Simulation.h"

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::sim {

namespace {

// Names, titles, addresses and labels may come from the scenario: escaped, none can forge a
// line of the output.
std::string shown(std::string_view text) {
    return text::escapeForLog(text);
}

// Who caused an event, as the person would put it.
std::string sourceText(const std::optional<BetaEventSource>& source) {
    if (!source) return "";
    switch (*source) {
        case BetaEventSource::userAction:
            return "  by the person";
        case BetaEventSource::system:
            return "  by the guard";
        default:
            return "  source=" + std::string(toRaw(*source));
    }
}

std::string minutesText(std::int64_t minutes) {
    return std::to_string(minutes) + " min";
}

std::string structureText(const FocusStructure& s) {
    if (s.oneStretch) return "one stretch of " + minutesText(s.workMinutes);
    return std::to_string(s.rounds) + " blocks of " + minutesText(s.workMinutes) + ", rests of " +
           minutesText(s.restMinutes);
}

std::string fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

std::string availabilityText(const CapabilityAvailability& a) {
    std::string text(caseName(a.kind()));
    if (a.kind() == CapabilityAvailability::Kind::failed) text += "(\"" + a.message() + "\")";
    return text;
}

// The accurate tier is not part of a simulation: it reports itself off, and the native tier
// answers every classification.
class OffAccurateTier final : public AccurateClassifier {
  public:
    explicit OffAccurateTier(MainLoop& loop) : loop_(loop) {}
    bool ready() const override { return false; }
    std::optional<std::string> failure() const override { return kReason; }
    void start(StartDone done) override {
        loop_.post([done = std::move(done)] { done(StartOutcome::terminal(kReason)); });
    }
    void classify(std::string, std::string, ClassifyDone done) override {
        loop_.post([done = std::move(done)] { done(std::nullopt); });
    }
    void stop() override {}
    void endSession(std::string_view, std::string) override {}

  private:
    static constexpr const char* kReason = "The simulator runs without the accurate tier.";
    MainLoop& loop_;
};

}  // namespace

// Diagnostics lines go to the output as they are written.
class Simulation::Diagnostics final : public DiagnosticsLog {
  public:
    explicit Diagnostics(Simulation& owner) : owner_(owner) {}
    void append(std::string_view line) override { owner_.write("log      " + shown(line)); }

  private:
    Simulation& owner_;
};

// The scenario's classifier: its rules first (the first whose text the classified text
// contains), then the real native tier when the scenario keeps it.
class Simulation::Classifier final : public EngineClassifier {
  public:
    Classifier(MainLoop& loop, std::vector<ClassifierRule> rules,
               std::shared_ptr<TieredClassifier> native)
        : loop_(loop), rules_(std::move(rules)), native_(std::move(native)) {}

    void start() override {
        if (native_) native_->start();
    }
    void stop() override {
        if (native_) native_->stop();
    }
    bool nativeReady() const override { return native_ ? native_->nativeReady() : true; }
    std::optional<std::string> nativeFailure() const override {
        return native_ ? native_->nativeFailure() : std::nullopt;
    }
    bool accurateReady() const override { return false; }
    std::optional<std::string> accurateFailure() const override {
        return native_ ? native_->gemma().failure() : std::nullopt;
    }
    bool usingGemma() const override { return native_ && native_->usingGemma(); }
    void classify(std::string text, std::string host, Done done) override {
        for (const auto& rule : rules_) {
            if (text.find(rule.contains) == std::string::npos) continue;
            NativeResult result;
            result.label = rule.label;
            result.conf = rule.conf;
            result.confirmed = rule.confirmed;
            loop_.post([done = std::move(done), result] { done(result); });
            return;
        }
        if (native_) {
            native_->classify(std::move(text), std::move(host), std::move(done));
            return;
        }
        loop_.post([done = std::move(done)] { done(std::nullopt); });
    }

  private:
    MainLoop& loop_;
    std::vector<ClassifierRule> rules_;
    std::shared_ptr<TieredClassifier> native_;
};

Simulation::Simulation(Scenario scenario, Output output, Detail detail)
    : scenario_(std::move(scenario)),
      output_(std::move(output)),
      detail_(detail),
      loop_(scenario_.start) {
    diagnostics_ = std::make_unique<Diagnostics>(*this);
    store_ = std::make_unique<BetaEventStore>(
        BetaEventStore::Environment{fs_, defaults_, loop_, calendar_, systemLog_, localizer_});
    defaults_.set(Intent::Keys::ambientCategories, Json::array());
    intent_ = std::make_unique<Intent>(defaults_, loop_.clock(), localizer_);
    defaults_.setDouble("interval", scenario_.interval);

    scenarioDesktop_.setUp(scenario_);
    scenarioDesktop_.takeCloseTabKeys(loop_);
    displays_.screenList.push_back(
        ScreenInfo{"main", Rect{{0, 0}, {1440, 900}}, Rect{{0, 25}, {1440, 875}}, true, 2});

    if (scenario_.nativeClassifier) {
        tiered_ = std::make_shared<TieredClassifier>(loop_, queues_, *diagnostics_,
                                                     std::make_shared<OffAccurateTier>(loop_));
    }
    classifier_ = std::make_shared<Classifier>(loop_, scenario_.classifierRules, tiered_);
    assembly_ = std::make_unique<EngineAssembly>(EngineAssembly::Environment{
        .desktop = desktop_.services(activity_, queues_, loop_),
        .store = *store_,
        .intent = *intent_,
        .classifier = classifier_,
        .calendar = calendar_,
        .localizer = localizer_,
        .diagnostics = *diagnostics_,
    });

    // The person's view, wired as the app wires it: the card presenter receives the effects and
    // keeps the countdowns, the door shows the engine's door choices and sends the answers.
    adapter_ = std::make_unique<EngineInterventionAdapter>(assembly_->engine());
    card_ = std::make_unique<InterventionPresenter>(InterventionPresenter::Environment{
        *adapter_, loop_, localizer_, countdown_, [] { return std::nullopt; }});
    assembly_->setOnInterventionEffects(
        [this](const std::vector<InterventionEffect>& effects) { card_->consume(effects); });
    door_ = std::make_unique<DoorPresenter>(
        DoorPresenter::Environment{*adapter_, loop_, localizer_, *diagnostics_, *desktop_.workspace,
                                   *desktop_.capture, displays_});
    observeEngine();
    observePresenters();
}

Simulation::~Simulation() {
    focusEnd_.cancel();
    subscriptions_.clear();
    door_.reset();
    card_.reset();
    assembly_.reset();
}

void Simulation::observeEngine() {
    subscriptions_.push_back(assembly_->verdictRecorded().subscribe([this](const LadderVerdict& v) {
        const bool dropped =
            v.generation && *v.generation != assembly_->engine().observationGeneration();
        // A quiet run (a benchmark) does not pay for lines nobody reads.
        if (writes(false)) {
            std::string line = "verdict  " + std::string(verdictSourceName(v.source)) + "  " +
                               shown(v.label) + "  " + fixed(v.conf, 2) + "  app=" + shown(v.app);
            if (!v.domain.empty()) line += "  host=" + shown(v.domain);
            if (v.exactRuleID) line += "  rule";
            if (dropped) line += "  (dropped: an older read)";
            write(line);
        }
        if (dropped || assembly_->engine().published().state.get() != AppState::watching) return;
        const auto judged = intent_->judge(v.label, v.domain, v.bundleIdentifier);
        // Told once the ladder has taken the verdict: a door left unseen gives way to this one.
        if (judged.interrupts()) {
            loop_.post([this, label = judged.label] { noteDoorNotRaised(label); });
        }
    }));
    subscriptions_.push_back(
        assembly_->ambientSampleChecked().subscribe([this](const AmbientSample& sample) {
            write("verdict  " + std::string(verdictSourceName(sample.source)) + "  " +
                  shown(sample.label) + "  " + fixed(sample.conf, 2) +
                  "  app=" + (sample.sample ? shown(sample.sample->localizedName) : std::string()) +
                  "  (exact app rule)");
        }));
    subscriptions_.push_back(assembly_->eventRecorded().subscribe([this](const BetaEvent& event) {
        std::string line = "event    " + std::string(toRaw(event.kind));
        if (event.scope && event.scope->identifier) {
            line += "  scope=" + shown(*event.scope->identifier);
        }
        line += sourceText(event.source);
        if (event.outcome) line += "  outcome=" + std::string(toRaw(*event.outcome));
        write(line, true);
    }));

    const auto& published = assembly_->published();
    subscriptions_.push_back(published.activeCapabilities.subscribe(
        [this, last = std::make_shared<CapabilitySnapshot>()](const CapabilitySnapshot& next) {
            for (const auto& [id, state] : next.states) {
                const auto* before = last->availability(id);
                if (before && *before == state) continue;
                write("capability  " + std::string(toRaw(id)) + " = " + availabilityText(state));
            }
            *last = next;
        }));
    subscriptions_.push_back(
        published.interventionPhase.subscribe([this](const InterventionPhase& phase) {
            notRaised_.clear();
            if (const auto* choice = phase.choice()) {
                write("door     choosing: " + shown(choice->target.presentationLabel));
            } else if (phase.isRecovering()) {
                write("door     recovering");
            } else {
                write("door     watching");
            }
        }));
    subscriptions_.push_back(published.screenLocked.subscribe(
        [this](const bool& locked) { write(locked ? "screen locked" : "screen unlocked"); }));
    // A pause is told with its end by the step that takes it.
    subscriptions_.push_back(published.state.subscribe([this](const AppState& state) {
        if (state != AppState::paused) write("guard    " + std::string(toRaw(state)));
    }));
    subscriptions_.push_back(
        published.focusCycle.subscribe([this](const std::optional<FocusCycleState>& cycle) {
            if (!cycle) return;
            const auto& s = cycle->structure;
            if (cycle->kind.isWork()) {
                write("focus    block " + std::to_string(cycle->round) + " of " +
                      std::to_string(s.rounds) + " until " +
                      fixed(*cycle->kind.endsAt() - scenario_.start, 1) + "s");
            } else if (cycle->kind.isRest()) {
                write("focus    rest after block " + std::to_string(cycle->round) + " until " +
                      fixed(*cycle->kind.endsAt() - scenario_.start, 1) + "s");
            } else {
                std::string offers;
                for (const auto& offer : cycle->boundaryOffers(localizer_)) {
                    offers += (offers.empty() ? "" : " | ") + offer.title(std::nullopt, localizer_);
                }
                write("focus    at the edge of block " + std::to_string(cycle->round) +
                          ", offered: " + (offers.empty() ? std::string("nothing") : offers),
                      true);
            }
        }));
}

void Simulation::observePresenters() {
    subscriptions_.push_back(door_->changed().subscribe([this](Change) {
        const auto& card = door_->card();
        if (card != shownCard_) {
            shownCard_ = card;
            shownLeaveLine_.clear();
            if (!card) {
                write("door     closed", true);
                return;
            }
            if (const auto* c = std::get_if<DoorPresenter::Card>(&*card)) {
                write("door     \"" + shown(c->headline) + "\"  " + shown(c->reasonLine), true);
            } else if (const auto* t = std::get_if<DoorPresenter::TypedReason>(&*card)) {
                std::string line =
                    "door     asks what the person will do with " +
                    shown(Intent::displayName(t->target.presentationLabel, localizer_)) +
                    " before " + minutesText(t->minutes) + " more";
                if (t->validation) line += "; \"" + shown(*t->validation) + "\"";
                write(line, true);
            }
        }
        // What Leave will do, as the card shows it: once the first look at the browser has
        // answered, and again whenever the page changes it under the open card.
        const auto* open = card ? std::get_if<DoorPresenter::Card>(&*card) : nullptr;
        const auto* choice = assembly_->published().interventionPhase.get().choice();
        if (!open || !choice || choice->target.rawValue != open->target.rawValue ||
            !door_->leaveDisclosureReady()) {
            return;
        }
        const std::string line =
            shown(door_->leaveLabel()) + ": " + shown(door_->leaveDisclosure());
        if (line == shownLeaveLine_) return;
        shownLeaveLine_ = line;
        write("door       " + line, true);
    }));
    subscriptions_.push_back(countdown_.changed().subscribe([this](Change) {
        const Date now = loop_.now();
        auto show = [&](const std::optional<NotchCountdown>& next,
                        std::optional<NotchCountdown>& last, const char* what) {
            if (next == last) return;
            if (next) {
                write(std::string(what) + shown(next->line(now, localizer_)), true);
            } else if (last) {
                write(std::string(what) + "over: " + shown(last->subject), true);
            }
            last = next;
        };
        show(countdown_.grant(), shownGrant_, "grant    ");
        show(countdown_.hold(), shownHold_, "hold     ");
    }));
}

// While a door stands over its own window the ladder raises no other: that door must be answered
// first (a door left unseen gives way). Said once for each guarded target seen while it stands.
void Simulation::noteDoorNotRaised(const std::string& label) {
    const auto* choice = assembly_->published().interventionPhase.get().choice();
    if (!choice || choice->target.presentationLabel == label) return;
    for (const auto& noted : notRaised_) {
        if (noted == label) return;
    }
    notRaised_.push_back(label);
    write("door     no door for " + shown(label) + ": the door for " +
              shown(choice->target.presentationLabel) + " is open until it is answered",
          true);
}

bool Simulation::writes(bool always) const {
    if (quiet_ || !output_) return false;
    return always || detail_ != Detail::doorsAnswersAndEvents;
}

void Simulation::write(const std::string& what, bool always) {
    if (!writes(always)) return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%7.1fs] ", loop_.now() - scenario_.start);
    output_(stamp + what);
}

CapabilitySnapshot Simulation::snapshot() const {
    CapabilitySnapshot s;
    s.states = {
        {CapabilityID::accessibilityObservation, desktop_.accessibility->isProcessTrusted()
                                                     ? CapabilityAvailability::ready()
                                                     : CapabilityAvailability::needsConsent()},
        {CapabilityID::screenObservation, desktop_.capture->preflight()
                                              ? CapabilityAvailability::ready()
                                              : CapabilityAvailability::denied()},
        {CapabilityID::nativeClassifier, classifier_->nativeReady()
                                             ? CapabilityAvailability::ready()
                                             : CapabilityAvailability::failed("not running")},
    };
    return s;
}

void Simulation::answerDoor(const TimelineStep& step) {
    using Answer = TimelineStep::DoorAnswer;
    const auto& card = door_->card();
    const char* name = *step.door == Answer::leave       ? "Leave"
                       : *step.door == Answer::continued ? "Continue"
                                                         : "Wrong call";
    if (!card) {
        write(std::string("answer   ") + name + ": no door is open", true);
        return;
    }
    write(std::string("answer   ") + name +
              (step.reason ? " (typed: \"" + shown(*step.reason) + "\")" : std::string()),
          true);
    switch (*step.door) {
        case Answer::leave:
            door_->leave(DoorPresenter::InputSource::button);
            break;
        case Answer::wrongCall:
            door_->wrongCall();
            break;
        case Answer::continued:
            if (!std::holds_alternative<DoorPresenter::TypedReason>(*card)) {
                door_->requestContinue(DoorPresenter::InputSource::button);
            }
            // The door asks for a reason from the third Continue of a day: type the step's.
            if (door_->card() &&
                std::holds_alternative<DoorPresenter::TypedReason>(*door_->card())) {
                door_->setIntentionalUseText(step.reason.value_or(""));
                door_->confirmTypedContinue();
            }
            break;
    }
}

void Simulation::startFocus(const std::optional<FocusStructure>& structure) {
    auto& engine = assembly_->engine();
    if (focusRunning_) {
        write("focus    already running", true);
        return;
    }
    if (engine.published().state.get() == AppState::paused) {
        write("focus    not started: protection is paused", true);
        return;
    }
    engine.start();  // after an earlier Focus ended; nothing while observation is prepared
    engine.beginObservation(snapshot());
    focusRunning_ = true;
    const Date now = loop_.now();
    if (!structure) {
        write("focus    watching");
        return;
    }
    write("focus    starts: " + structureText(*structure), true);
    assembly_->focusCycle().beginFocusCycle(*structure, now);
    moveFocusEnd(now + structure->totalDuration());
}

void Simulation::moveFocusEnd(std::optional<Date> endsAt) {
    focusEnd_.cancel();
    focusEnd_ = {};
    assembly_->focusCycle().noteFocusGuardEnd(endsAt);
    if (!endsAt) return;
    focusEnd_ =
        loop_.postAt(*endsAt, [this] { endFocus("its planned end", GuardEndCause::plannedEnd); });
}

void Simulation::answerEdge(const FocusBoundaryChoice& choice) {
    auto& runner = assembly_->focusCycle();
    const auto& cycle = runner.focusCycle();
    std::string name = std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, FocusBoundaryChoice::Rest>) {
                return "rest " + minutesText(c.minutes);
            } else if constexpr (std::is_same_v<T, FocusBoundaryChoice::NextBlock>) {
                return "next block of " + minutesText(c.minutes);
            } else if constexpr (std::is_same_v<T, FocusBoundaryChoice::MoreRest>) {
                return "more rest";
            } else {
                return "end the Focus";
            }
        },
        choice.value);
    if (!cycle || !cycle->kind.isBoundary()) {
        write("answer   at the edge: " + name + ": the Focus is not waiting at an edge", true);
        return;
    }
    write("answer   at the edge: " + name, true);
    if (std::holds_alternative<FocusBoundaryChoice::EndFocus>(choice.value)) {
        endFocus("the person's answer");
        return;
    }
    const auto delta = runner.answerBoundary(choice);
    if (!delta) {
        write("focus    that answer does not fit this edge; nothing changes", true);
        return;
    }
    if (const auto& end = runner.focusGuardEndsAt()) moveFocusEnd(*end + *delta);
}

void Simulation::endFocus(const std::string& why, GuardEndCause cause) {
    focusEnd_.cancel();
    focusEnd_ = {};
    if (!focusRunning_) {
        write("focus    no Focus is running", true);
        return;
    }
    focusRunning_ = false;
    write("focus    ends: " + why, true);
    assembly_->engine().stop(cause);
}

void Simulation::apply(const TimelineStep& step) {
    scenarioDesktop_.apply(step);
    applyPersonal(step);
}

void Simulation::applyPersonal(const TimelineStep& step) {
    auto& engine = assembly_->engine();
    if (step.pauseFor) {
        write("answer   pause for " + fixed(*step.pauseFor, 0) + "s", true);
        engine.pause(*step.pauseFor);
        if (const auto& until = engine.published().pausedUntil.get()) {
            write("guard    paused until " + fixed(*until - scenario_.start, 1) + "s");
        }
    }
    if (step.resume) {
        write("answer   resume", true);
        engine.resume();
    }
    if (step.startFocus) startFocus(step.startFocus);
    if (step.edge) answerEdge(*step.edge);
    if (step.door) answerDoor(step);
    if (step.endFocus) endFocus("the person ended it");
}

void Simulation::begin() {
    if (begun_) return;
    begun_ = true;
    applyGuards(scenario_, *intent_);
    // The desktop as it stands at the start, then the engine, then the person's first steps.
    for (const auto& step : scenario_.timeline) {
        if (step.at > 0) continue;
        TimelineStep desktop = step;
        desktop.screen.reset();  // told once the engine watches the screen
        scenarioDesktop_.apply(desktop);
    }
    assembly_->engine().start();
    if (scenario_.focus && !scenario_.startsFocusInTimeline()) {
        startFocus(std::nullopt);
    } else {
        assembly_->engine().updateCapabilities(snapshot());
    }
    for (const auto& step : scenario_.timeline) {
        if (step.at <= 0) {
            if (step.screen) {
                TimelineStep screen;
                screen.screen = step.screen;
                scenarioDesktop_.apply(screen);
            }
            applyPersonal(step);
        } else {
            loop_.postAt(scenario_.start + step.at, [this, step] { apply(step); });
        }
    }
}

void Simulation::runUntil(double seconds) {
    begin();
    loop_.advanceTo(scenario_.start + seconds);
    loop_.runUntilIdle();
}

void Simulation::summarize() {
    const auto& p = assembly_->engine().published();
    write("end      state=" + std::string(toRaw(p.state.get())) +
              "  lastApp=" + shown(p.lastApp.get()) + "  lastLabel=" + shown(p.lastLabel.get()) +
              "  lastSource=" + shown(p.lastSource.get()) +
              "  lastConfidence=" + fixed(p.lastConfidence.get(), 2) +
              "  confidenceFloor=" + fixed(p.confidenceFloor.get(), 2) +
              "  generation=" + std::to_string(assembly_->engine().observationGeneration()),
          true);
}

void Simulation::run() {
    begin();
    runUntil(scenario_.duration);
    summarize();
}

}  // namespace lumivex::sim
