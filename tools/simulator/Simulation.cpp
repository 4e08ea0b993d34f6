#include "Simulation.h"

#include <cmath>
#include <cstdio>

#include "lumivex/platform/SimulatedAccessibility.h"

namespace lumivex::sim {

namespace {

using Ax = SimulatedAccessibility;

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
    void append(std::string_view line) override { owner_.write("log      " + std::string(line)); }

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

Simulation::Simulation(Scenario scenario, Output output)
    : scenario_(std::move(scenario)), output_(std::move(output)), loop_(scenario_.start) {
    diagnostics_ = std::make_unique<Diagnostics>(*this);
    store_ = std::make_unique<BetaEventStore>(
        BetaEventStore::Environment{fs_, defaults_, loop_, calendar_, systemLog_, localizer_});
    defaults_.set(Intent::Keys::ambientCategories, Json::array());
    intent_ = std::make_unique<Intent>(defaults_, loop_.clock(), localizer_);
    defaults_.setDouble("interval", scenario_.interval);

    for (const auto& app : scenario_.apps) addApplication(app);
    desktop_.accessibility->setTrusted(scenario_.accessibilityTrusted);
    desktop_.capture->setPermitted(scenario_.screenRecording);

    if (scenario_.nativeClassifier) {
        tiered_ = std::make_shared<TieredClassifier>(loop_, queues_, *diagnostics_,
                                                     std::make_shared<OffAccurateTier>(loop_));
    }
    classifier_ = std::make_shared<Classifier>(loop_, scenario_.classifierRules, tiered_);
    assembly_ = std::make_unique<EngineAssembly>(EngineAssembly::Environment{
        .desktop = {.workspace = desktop_.workspace,
                    .accessibility = desktop_.accessibility,
                    .browsers = desktop_.browsers,
                    .capture = desktop_.capture,
                    .recognizer = desktop_.recognizer,
                    .processActivity = activity_,
                    .queues = queues_,
                    .loop = loop_},
        .store = *store_,
        .intent = *intent_,
        .classifier = classifier_,
        .calendar = calendar_,
        .localizer = localizer_,
        .diagnostics = *diagnostics_,
    });

    subscriptions_.push_back(assembly_->verdictRecorded().subscribe([this](const LadderVerdict& v) {
        std::string line =
            "verdict  " + v.source + "  " + v.label + "  " + fixed(v.conf, 2) + "  app=" + v.app;
        if (!v.domain.empty()) line += "  host=" + v.domain;
        if (v.exactRuleID) line += "  rule";
        if (v.generation && *v.generation != assembly_->engine().observationGeneration()) {
            line += "  (dropped: an older read)";
        }
        write(line);
    }));
    subscriptions_.push_back(
        assembly_->ambientSampleChecked().subscribe([this](const AmbientSample& sample) {
            write("verdict  " + sample.source + "  " + sample.label + "  " +
                  fixed(sample.conf, 2) + "  app=" +
                  (sample.sample ? sample.sample->localizedName : std::string()) +
                  "  (exact app rule)");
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
            if (const auto* choice = phase.choice()) {
                write("door     choosing: " + choice->target.presentationLabel);
            } else if (phase.isRecovering()) {
                write("door     recovering");
            } else {
                write("door     watching");
            }
        }));
    subscriptions_.push_back(published.screenLocked.subscribe(
        [this](const bool& locked) { write(locked ? "screen locked" : "screen unlocked"); }));
}

Simulation::~Simulation() {
    subscriptions_.clear();
    assembly_.reset();
}

void Simulation::write(const std::string& what) {
    if (quiet_ || !output_) return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%7.1fs] ", loop_.now() - scenario_.start);
    output_(stamp + what);
}

void Simulation::addApplication(const AppScript& app) {
    RunningApplication running;
    running.pid = app.pid;
    running.bundleIdentifier = app.bundleIdentifier;
    running.localizedName = app.name;
    running.bundleLocation = "/Applications/" + app.name + ".app";
    desktop_.workspace->addApplication(running);
    if (app.bundleIdentifier) {
        desktop_.workspace->setApplicationLocation(*app.bundleIdentifier, running.bundleLocation);
    }
    if (app.declaredCategory) {
        desktop_.workspace->setBundleInfoValue(*running.bundleLocation, "LSApplicationCategoryType",
                                               Json(*app.declaredCategory));
    }
    if (app.tabURL || app.tabTitle) {
        SimulatedTab tab;
        tab.url = app.tabURL;
        tab.title = app.tabTitle;
        SimulatedBrowserWindow window;
        window.tabs.push_back(std::move(tab));
        SimulatedBrowser browser;
        browser.bundleIdentifier = app.bundleIdentifier.value_or("");
        browser.windows.push_back(std::move(window));
        desktop_.browsers->setBrowser(app.pid, std::move(browser));
    }
    if (app.window) showWindow(app.pid, *app.window);
}

void Simulation::showWindow(std::int32_t pid, const WindowScript& window) {
    windows_[pid] = window;
    // Accessibility: the window with its title and text, inside a web area for a page.
    auto root = Ax::element("AXWindow");
    root->set("AXTitle", window.title);
    root->setFrame(Rect{{0, 0}, {1200, 800}});
    auto text = Ax::text("AXStaticText", window.text);
    if (window.url) {
        auto area = Ax::element("AXWebArea");
        area->set("AXURL", AXURL{*window.url});
        area->setFrame(Rect{{0, 90}, {1200, 710}});
        area->add(text);
        root->add(area);
    } else {
        root->add(text);
    }
    desktop_.accessibility->setFocusedWindow(pid, root);

    // Capture and recognition: one window per process, its picture new with every change.
    const int version = ++windowVersions_[pid];
    const auto grey = static_cast<std::uint8_t>((pid * 53 + version * 29) % 251);
    desktop_.capture->clearWindows();
    const Image image = Image::filled(64, 40, grey);
    const auto windowID = static_cast<std::uint32_t>(pid) * 100u + 1u;
    capturedWindows_[pid] = {windowID, pid, 0, true, Rect{{0, 0}, {1200, 800}}, image};
    for (const auto& entry : capturedWindows_) desktop_.capture->addWindow(entry.second);
    std::vector<std::string> lines = window.lines;
    if (lines.empty() && !window.text.empty()) lines.push_back(window.text);
    desktop_.recognizer->setLines(image, std::move(lines));
}

void Simulation::showTab(std::int32_t pid, const std::string& url, const std::string& title) {
    desktop_.browsers->edit(pid, [&](SimulatedBrowser& browser) {
        if (browser.windows.empty()) browser.windows.emplace_back();
        auto& tabs = browser.windows[0].tabs;
        if (tabs.empty()) tabs.emplace_back();
        tabs[0].url = url;
        tabs[0].title = title;
    });
    // The browser's window shows the new tab: its address and title follow.
    if (auto it = windows_.find(pid); it != windows_.end()) {
        WindowScript window = it->second;
        window.url = url;
        window.title = title;
        showWindow(pid, window);
    }
}

CapabilitySnapshot Simulation::snapshot() const {
    auto automation = [this](const char* name) {
        for (const auto& granted : scenario_.automation) {
            if (granted == name) return CapabilityAvailability::ready();
        }
        return CapabilityAvailability::needsConsent();
    };
    CapabilitySnapshot s;
    s.states = {
        {CapabilityID::safariObservation, automation("Safari")},
        {CapabilityID::chromeObservation, automation("Google Chrome")},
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

void Simulation::applyGuards() {
    for (const auto& category : scenario_.alwaysOn.categories) intent_->setAmbient(category, true);
    for (const auto& site : scenario_.alwaysOn.sites) intent_->addAmbientDomain(site);
    for (const auto& app : scenario_.alwaysOn.apps) intent_->addAmbientApp(app, app);
    if (!scenario_.focus) return;
    const std::string mode = intent_->activeModeID();
    for (const auto& category : intent_->categoryVocabulary()) {
        intent_->setPolicy(CategoryPolicy::off, category, mode);
    }
    for (const auto& category : scenario_.focus->categories) {
        intent_->setPolicy(CategoryPolicy::interrupt, category, mode);
    }
    for (const auto& site : scenario_.focus->sites) intent_->addBlockedDomain(site, mode);
    for (const auto& app : scenario_.focus->apps) intent_->addBlockedApp(app, app, mode);
}

void Simulation::apply(const TimelineStep& step) {
    if (step.frontNone) {
        desktop_.workspace->setFrontmost(std::nullopt);
        write("desktop  no application in front");
    }
    if (step.front) {
        desktop_.bringToFront(*step.front);
        const auto front = desktop_.workspace->frontmostApplication();
        write("desktop  front: " +
              (front && front->localizedName ? *front->localizedName : std::string("?")));
        desktop_.workspace->applicationActivated.emit(*step.front);
    }
    if (step.tabPid) {
        showTab(*step.tabPid, step.tabURL.value_or(""), step.tabTitle.value_or(""));
        write("desktop  tab: " + step.tabURL.value_or("") + "  \"" + step.tabTitle.value_or("") +
              "\"");
    }
    if (step.windowPid && step.window) {
        showWindow(*step.windowPid, *step.window);
        write("desktop  window of " + std::to_string(*step.windowPid) + ": \"" +
              step.window->title + "\"");
    }
    if (step.scriptingPid) {
        const bool fails = step.scriptingFails;
        desktop_.browsers->edit(*step.scriptingPid, [fails](SimulatedBrowser& browser) {
            if (fails) {
                browser.eventFailure = BrowserScripting::kTimedOut;
            } else {
                browser.eventFailure.reset();
            }
        });
        write(std::string("desktop  scripting of ") + std::to_string(*step.scriptingPid) +
              (fails ? " stops answering" : " answers again"));
    }
    if (step.accessibilityTrusted) {
        desktop_.accessibility->setTrusted(*step.accessibilityTrusted);
        write(std::string("desktop  accessibility ") +
              (*step.accessibilityTrusted ? "trusted" : "not trusted"));
    }
    if (step.screenRecording) {
        desktop_.capture->setPermitted(*step.screenRecording);
        write(std::string("desktop  screen recording ") +
              (*step.screenRecording ? "allowed" : "refused"));
    }
}

void Simulation::begin() {
    if (begun_) return;
    begun_ = true;
    applyGuards();
    for (const auto& step : scenario_.timeline) {
        if (step.at <= 0) {
            apply(step);
            continue;
        }
        loop_.postAt(scenario_.start + step.at, [this, step] { apply(step); });
    }
    assembly_->engine().start();
    if (scenario_.focus) {
        assembly_->engine().beginObservation(snapshot());
        write("focus    watching");
    } else {
        assembly_->engine().updateCapabilities(snapshot());
    }
}

void Simulation::runUntil(double seconds) {
    begin();
    loop_.advanceTo(scenario_.start + seconds);
    loop_.runUntilIdle();
}

void Simulation::summarize() {
    const auto& p = assembly_->engine().published();
    write("end      state=" + std::string(toRaw(p.state.get())) + "  lastApp=" + p.lastApp.get() +
          "  lastLabel=" + p.lastLabel.get() + "  lastSource=" + p.lastSource.get() +
          "  lastConfidence=" + fixed(p.lastConfidence.get(), 2) +
          "  confidenceFloor=" + fixed(p.confidenceFloor.get(), 2) +
          "  generation=" + std::to_string(assembly_->engine().observationGeneration()));
    for (const auto& event : store_->events()) {
        std::string line = "event    " + fixed(event.at - scenario_.start, 1) + "s  " +
                           std::string(toRaw(event.kind));
        if (event.scope && event.scope->identifier) line += "  scope=" + *event.scope->identifier;
        if (event.outcome) line += "  outcome=" + std::string(toRaw(*event.outcome));
        write(line);
    }
}

void Simulation::run() {
    begin();
    runUntil(scenario_.duration);
    summarize();
}

}  // namespace lumivex::sim
