#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/present/NameOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <map>
#include <memory>

#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/Text.h"
#include "lumivex/present/NameOrder.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex::onboarding {

namespace {

OnboardingModel::Texts makeTexts(const Localizer& l) {
    OnboardingModel::Texts t;
    t.quit = l.text("Quit", "Onboarding's top right button: quits the app.");
    t.back = l.text("Back", "Onboarding's footer: the step before.");
    t.continueTitle = l.text("Continue", "Onboarding's forward button. Budget: label.");
    t.doneTitle = l.text("Done", "Onboarding's last button. Budget: label.");
    t.alwaysOnChipHint =
        l.text("Toggles this category for Always on", "Onboarding: a category chip's hint.");
    t.disclosureLabel =
        l.text("Add an exact app or site", "Onboarding: opens the exact app and site rules.");
    t.appsHeading = l.text("Exact app", "Onboarding: heading of the exact app rules.");
    t.appsLine = l.text("Optional hard rule: always on for this app.",
                        "Onboarding: what an exact app rule does.");
    t.remove = l.text("Remove", "Onboarding: removes an exact rule.");
    t.appMenu = l.text("Choose an open app\u2026", "Onboarding: menu of the open apps.");
    t.appMenuHint = l.text("Lists regular apps that are currently open",
                           "Onboarding: the open apps menu's hint.");
    t.refresh = l.text("Refresh", "Onboarding: lists the open apps again.");
    t.sitesHeading = l.text("Exact site", "Onboarding: heading of the exact site rules.");
    t.sitesLine = l.text("Optional hard rule: match this domain and its subdomains.",
                         "Onboarding: what an exact site rule does.");
    t.siteFieldLabel = l.text("Site domain", "Onboarding: the site field's name.");
    t.add = l.text("Add", "Onboarding: adds the typed site.");
    t.noSites = l.text("No exact sites added yet.", "Onboarding: no exact site rule.");
    t.keepItOn = l.text("Keep it on", "Under an Always on category: cancels its turn-off.");
    t.changeLater =
        l.text("You can change this later in Rules.", "Onboarding: under the Always on choice.");
    t.changeLaterHelp = l.text(
        "Keep this to things you never intend to open. A category you sometimes want belongs in "
        "a Focus instead: Always on cannot tell drift from intent, so you would end up "
        "dismissing it every time. Choosing none is a fine answer \u2014 your Focus contracts "
        "still work exactly as before.",
        "Guidance above Always on's category choices in Rules and onboarding.");
    t.audioNote = audioNote(l);
    return t;
}

bool accepted(TargetRuleMutation result) {
    return result == TargetRuleMutation::added || result == TargetRuleMutation::labelUpdated;
}

}  // namespace

OnboardingModel::OnboardingModel(Environment environment)
    : env_(std::move(environment)), texts_(makeTexts(env_.localizer)) {
    step_ = clampedStep(env_.defaults.object(kStepKey));
    accessibilityTrusted_ = env_.accessibility.isProcessTrusted();
    // Outside changes (a turn-off falling due, a probe's answer) are told before they are
    // stored; the views hear of them once they are in place.
    auto later = [this] { env_.loop.post(lifetime_.guard([this] { notify(); })); };
    subscriptions_.push_back(env_.intent.onAmbientCategories([later](const auto&) { later(); }));
    subscriptions_.push_back(env_.intent.onAmbientRules([later](const auto&) { later(); }));
    subscriptions_.push_back(env_.intent.onPendingAmbientOff([later](const auto&) { later(); }));
    subscriptions_.push_back(env_.permissions.subscribe([later](const auto&) { later(); }));
    subscriptions_.push_back(
        env_.accessibility.trustChanged.subscribe([this] { refreshAccessibilityTrust(); }));
    schemeTimer_ = env_.loop.repeat(kSchemeInterval, 0, lifetime_.guard([this] { notify(); }));
    refreshRunningApps();
}

OnboardingModel::~OnboardingModel() {
    handover_.cancel();
    schemeTimer_.cancel();
    if (practiceRunning_) env_.door.dismissPractice();
}

// ---- The flow ----

std::int64_t OnboardingModel::furthestStep() const {
    return env_.defaults.integer(kStepKey).value_or(0);
}

std::string OnboardingModel::stepLabel() const {
    return env_.localizer.format("Step %lld of %lld, %@",
                                 "Onboarding: the screen reader's name of the step area.",
                                 {std::int64_t(rawValue(step_) + 1), std::int64_t(kStepCount),
                                  stepName(step_, env_.localizer)});
}

void OnboardingModel::advance(Step target) {
    setStep(target);
    const std::int64_t raw = rawValue(target);
    if (!env_.defaults.integer(kStepKey) || furthestStep() < raw) {
        env_.defaults.setInteger(kStepKey, std::max(furthestStep(), raw));
    }
    notify();
}

void OnboardingModel::setStep(Step step) {
    if (step_ == Step::feelIt && step != Step::feelIt) withdrawPractice();
    step_ = step;
}

OnboardingModel::Footer OnboardingModel::footer() const {
    Footer f;
    switch (step_) {
        case Step::open:
            f.forward = Footer::Forward::next;
            f.forwardTarget = Step::layers;
            f.forwardTitle = texts_.continueTitle;
            break;
        case Step::layers:
            f.back = Step::open;
            f.forward = Footer::Forward::next;
            f.forwardTarget = Step::alwaysOn;
            f.forwardTitle = texts_.continueTitle;
            break;
        case Step::alwaysOn:
            f.back = Step::layers;
            f.forward = Footer::Forward::next;
            f.forwardTarget = Step::feelIt;
            f.forwardTitle = env_.localizer.text("Try the notice",
                                                 "Onboarding: moves on to the practice notice.");
            break;
        case Step::feelIt:
            f.back = Step::alwaysOn;
            break;
        case Step::letItSee:
            if (currentLetItSee().exit.kind == LetItSeeExit::Kind::request) {
                f.forward = Footer::Forward::ask;
                f.forwardTitle = texts_.continueTitle;
            } else {
                f.back = Step::feelIt;
                f.forward = Footer::Forward::done;
                f.forwardTitle = texts_.doneTitle;
            }
            break;
    }
    return f;
}

void OnboardingModel::back() {
    const auto target = footer().back;
    if (!target) return;
    startError_.reset();
    advance(*target);
}

void OnboardingModel::pressForward() {
    const Footer f = footer();
    switch (f.forward) {
        case Footer::Forward::none:
            return;
        case Footer::Forward::next:
            advance(*f.forwardTarget);
            return;
        case Footer::Forward::ask:
            ask(currentLetItSee().exit.permission);
            return;
        case Footer::Forward::done:
            pressDone();
            return;
    }
}

void OnboardingModel::quit() {
    if (env_.onQuit) env_.onQuit();
}

OnboardingModel::Title OnboardingModel::title(Step step) const {
    const Localizer& l = env_.localizer;
    switch (step) {
        case Step::open:
            return {"",
                    l.text("Lumivex.",
                           "Onboarding's first screen: the app's name as a one-word title."),
                    l.text("It reads the window in front of you. Nothing leaves this computer.",
                           "Onboarding's first screen, under the name.")};
        case Step::layers:
            return {"square.stack.3d.up", l.text("Two layers.", "Onboarding step title."),
                    l.text("One you set once. One you start when you need it.",
                           "Onboarding: the two layers, Always on and a Focus.")};
        case Step::alwaysOn:
            return {"", l.text("Always on.", "Onboarding step title."),
                    l.text("A notice when one of these opens. One click to leave.",
                           "What Always on does, under its category list in the menu bar and the "
                           "idle footer.")};
        case Step::feelIt:
            if (practiceDone_) {
                return {"cursorarrow.click",
                        l.text("That\u2019s the whole thing.",
                               "Onboarding practice step title, after the practice door was "
                               "answered."),
                        l.text("Answering it is all there is. The real one arrives the same way.",
                               "Onboarding practice step, after the practice door was answered.")};
            }
            return {
                "cursorarrow.click",
                l.text("Here\u2019s what drifting feels like.", "Onboarding practice step title."),
                l.text("A real notice, over your real screen. Answer it the way you would.",
                       "Onboarding practice step, before the practice door.")};
        case Step::letItSee:
            return {
                "",
                l.text("What Lumivex can see.", "Onboarding permission step title. Budget: title."),
                l.text("Window text and captures aren't saved or uploaded.",
                       "Onboarding permission step: window text and screen captures are "
                       "ephemeral and stay local. Budget: privacy line.")};
    }
    return {};
}

// ---- Sky and colour scheme ----

Theme::Appearance OnboardingModel::colorScheme(double hour, bool skyDrawn) {
    if (!skyDrawn) return Theme::Appearance::dark;
    const auto look = HeroSky::look(hour);
    return HeroSky::relativeLuminance(look.horizonHex) > HeroSky::kLightLuminanceThreshold
               ? Theme::Appearance::light
               : Theme::Appearance::dark;
}

Theme::Appearance OnboardingModel::colorScheme(bool skyRenderer) const {
    return colorScheme(Theme::diurnalHour(env_.loop.now(), env_.calendar),
                       skyRenderer && heroSkyEnabled());
}

bool OnboardingModel::heroSkyEnabled() const {
    return env_.defaults.boolean(kHeroSkyKey).value_or(true);
}

double OnboardingModel::moonPhase(double progress, double wane) {
    return (0.18 + 0.78 * progress) * (1 - wane);
}

// ---- The layers step ----

std::vector<OnboardingModel::LayerPanel> OnboardingModel::layerPanels() const {
    const Localizer& l = env_.localizer;
    return {
        {"infinity", l.text("Always on", "Onboarding: the first layer's name."),
         l.text("Covers what you\u2019ve already decided against.",
                "Onboarding: what Always on is for.")},
        {"timer", l.text("A Focus", "Onboarding: the second layer's name."),
         l.text("Covers what you\u2019re still negotiating.", "Onboarding: what a Focus is for.")}};
}

// ---- The Always on step ----

std::string OnboardingModel::pendingLine(Date due) const {
    return env_.localizer.format(
        "Turns off at %@. It stays on until then.",
        "Rules, under an Always on category: when its pending turn-off happens.",
        {env_.localizer.shortTime(due, env_.calendar)});
}

std::vector<OnboardingModel::Chip> OnboardingModel::chips() const {
    const auto& on = env_.intent.ambientCategories();
    const auto& pending = env_.intent.pendingAmbientOff();
    std::vector<Chip> chips;
    for (const auto category : Intent::categoryVocabulary()) {
        Chip chip;
        chip.category = std::string(category);
        chip.title = Intent::displayName(category, env_.localizer);
        chip.icon = std::string(Theme::categoryIcon(category));
        chip.on = on.contains(category);
        chip.accessibilityValue =
            chip.on ? env_.localizer.text("Notice", "Onboarding: a category chip that is on.")
                    : env_.localizer.text("Off", "Onboarding: a category chip that is off.");
        if (const auto due = pending.find(category); due != pending.end()) {
            chip.pendingLine = pendingLine(due->second);
        }
        chips.push_back(std::move(chip));
    }
    return chips;
}

void OnboardingModel::tapChip(std::string_view category) {
    const bool on = env_.intent.ambientCategories().contains(category);
    env_.intent.setAmbient(category, !on);
    targetFeedback_.reset();
    notify();
}

void OnboardingModel::keepOn(std::string_view category) {
    env_.intent.cancelAmbientOff(category);
    notify();
}

std::string OnboardingModel::alwaysOnLine() const {
    return env_.intent.alwaysOnLine();
}

int OnboardingModel::exactRuleCount() const {
    const auto& rules = env_.intent.ambientRules();
    return static_cast<int>(rules.domainRules().size() + rules.apps().size());
}

std::string OnboardingModel::disclosureCount() const {
    const int n = exactRuleCount();
    if (n < 1) return env_.localizer.text("Optional", "Onboarding: no exact rule added.");
    return env_.localizer.format("%lld added", "Onboarding: how many exact rules were added.",
                                 {std::int64_t(n)});
}

void OnboardingModel::setShowsPrecisionControls(bool shown) {
    if (showsPrecisionControls_ == shown) return;
    showsPrecisionControls_ = shown;
    notify();
}

void OnboardingModel::refreshRunningApps() {
    const auto running = env_.workspace.runningApplications();
    const std::int32_t ownPid = env_.workspace.ownProcessID();
    std::optional<std::string> own;
    for (const auto& app : running) {
        if (app.pid == ownPid && app.bundleIdentifier) own = app.bundleIdentifier;
    }
    // One entry per identifier, the last one met winning, in first-met order.
    std::vector<OnboardingAppChoice> kept;
    std::map<std::string, std::size_t> index;
    for (const auto& app : running) {
        if (app.terminated || app.activationPolicy != ActivationPolicy::regular) continue;
        if (app.pid == ownPid) continue;
        if (!app.bundleIdentifier || app.bundleIdentifier->empty()) continue;
        if (own && *app.bundleIdentifier == *own) continue;
        if (!app.localizedName || app.localizedName->empty()) continue;
        OnboardingAppChoice choice{*app.bundleIdentifier, *app.localizedName};
        if (auto at = index.find(choice.bundleIdentifier); at != index.end()) {
            kept[at->second] = std::move(choice);
        } else {
            index.emplace(choice.bundleIdentifier, kept.size());
            kept.push_back(std::move(choice));
        }
    }
    const NameOrder order(env_.localizer.language());
    std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
        return order.less(a.displayLabel, b.displayLabel);
    });
    runningApps_ = std::move(kept);
    notify();
}

std::vector<OnboardingAppChoice> OnboardingModel::availableRunningApps() const {
    const auto& apps = env_.intent.ambientRules().apps();
    std::vector<OnboardingAppChoice> available;
    for (const auto& choice : runningApps_) {
        const bool added = std::any_of(apps.begin(), apps.end(), [&](const auto& rule) {
            return rule.bundleIdentifier == choice.bundleIdentifier;
        });
        if (!added) available.push_back(choice);
    }
    return available;
}

void OnboardingModel::addRunningApp(const OnboardingAppChoice& choice) {
    const auto result = env_.intent.addAmbientApp(choice.bundleIdentifier, choice.displayLabel);
    const Localizer& l = env_.localizer;
    if (accepted(result)) {
        targetFeedback_.reset();
        startError_.reset();
    } else if (result == TargetRuleMutation::duplicate) {
        targetFeedback_ =
            l.format("%@ is already active.",
                     "Onboarding: the chosen app is already in Always on. %@ is the app's name.",
                     {choice.displayLabel});
    } else if (result == TargetRuleMutation::invalid) {
        targetFeedback_ = l.text("That app could not be added. Open it and try again.",
                                 "Onboarding: the chosen app could not be added.");
    } else {
        targetFeedback_ =
            l.text("You can add up to 20 apps.", "Onboarding: Always on's app limit.");
    }
    refreshRunningApps();
}

std::optional<std::string> OnboardingModel::appsEmptyNote() const {
    if (!availableRunningApps().empty()) return std::nullopt;
    if (runningApps_.empty()) {
        return env_.localizer.text("Open an app, then refresh.",
                                   "Onboarding: no open app to offer.");
    }
    return env_.localizer.text("Every open app is already selected.",
                               "Onboarding: every open app is already an exact rule.");
}

std::vector<OnboardingModel::RuleRow> OnboardingModel::appRows() const {
    std::vector<RuleRow> rows;
    for (const auto& rule : env_.intent.ambientRules().apps()) {
        rows.push_back({rule.bundleIdentifier, rule.displayLabel,
                        env_.localizer.format("Remove %@", "Onboarding: removes an exact rule.",
                                              {rule.displayLabel})});
    }
    return rows;
}

std::vector<OnboardingModel::RuleRow> OnboardingModel::siteRows() const {
    std::vector<RuleRow> rows;
    for (const auto& domain : env_.intent.ambientRules().domains()) {
        rows.push_back(
            {domain, domain,
             env_.localizer.format("Remove %@", "Onboarding: removes an exact rule.", {domain})});
    }
    return rows;
}

void OnboardingModel::removeApp(std::string_view bundleIdentifier) {
    env_.intent.removeAmbientApp(bundleIdentifier);
    targetFeedback_.reset();
    notify();
}

void OnboardingModel::removeDomain(std::string_view domain) {
    env_.intent.removeAmbientDomain(domain);
    targetFeedback_.reset();
    notify();
}

void OnboardingModel::setDomainInput(std::string text) {
    if (domainInput_ == text) return;
    domainInput_ = std::move(text);
    notify();
}

bool OnboardingModel::canAddDomain() const {
    return !text::trim(domainInput_).empty();
}

void OnboardingModel::addDomain() {
    const std::string typed = text::trim(domainInput_);
    const auto result = env_.intent.addAmbientDomain(typed);
    const Localizer& l = env_.localizer;
    if (accepted(result)) {
        domainInput_.clear();
        targetFeedback_.reset();
        startError_.reset();
    } else if (result == TargetRuleMutation::duplicate) {
        targetFeedback_ = l.text("That site is already active.",
                                 "Onboarding: the typed site is already in Always on.");
    } else if (result == TargetRuleMutation::invalid) {
        targetFeedback_ = l.format("Enter a site such as %@.",
                                   "Onboarding: the typed site could not be read. %@ is a sample "
                                   "domain.",
                                   {std::string(kSampleDomain)});
    } else {
        targetFeedback_ =
            l.text("You can add up to 20 sites.", "Onboarding: Always on's site limit.");
    }
    notify();
}

// ---- The practice step ----

OnboardingModel::PracticeButton OnboardingModel::practiceButton() const {
    const Localizer& l = env_.localizer;
    if (practiceDone_) {
        return {l.text("Try it again", "Onboarding: shows the practice notice once more."), false,
                true};
    }
    if (practiceRunning_) {
        return {l.text("Answer the notice", "Onboarding: while the practice notice is up."), true,
                false};
    }
    return {l.text("Show me", "Onboarding: shows the practice notice."), true, true};
}

void OnboardingModel::runPractice() {
    if (practiceRunning_) return;
    practiceRunning_ = true;
    notify();
    env_.door.presentPractice(
        env_.localizer.text("A site you flagged",
                            "Door headline for an exact site rule whose host is gone."),
        lifetime_.guard([this](DoorPresenter::PracticeAnswer answer) { answerPractice(answer); }));
}

void OnboardingModel::answerPractice(DoorPresenter::PracticeAnswer answer) {
    practiceRunning_ = false;
    practiceDone_ = true;
    if (!didRecordRehearsalOutcome_) {
        didRecordRehearsalOutcome_ = true;
        if (env_.onRehearsalOutcome) {
            env_.onRehearsalOutcome(answer == DoorPresenter::PracticeAnswer::leave);
        }
    }
    advance(Step::letItSee);
}

void OnboardingModel::withdrawPractice() {
    if (!practiceRunning_) return;
    // Nothing was answered, so nothing is reported; the step can show a new practice later.
    practiceRunning_ = false;
    env_.door.dismissPractice();
    notify();
}

// ---- The permissions step ----

LetItSee OnboardingModel::currentLetItSee() const {
    LetItSeeInputs in;
    in.accessibilityTrusted = accessibilityTrusted_;
    in.accessibilityAsked = accessibilityAsked_;
    in.screenRecordingAsked = screenRecordingAsked_;
    in.screenRecording = env_.permissions.snapshot().screenRecording;
    in.systemCanAsk = env_.permissions.screenRecordingRemedy() ==
                      PermissionCoordinator::ScreenRecordingRemedy::ask;
    return letItSee(in, env_.localizer);
}

bool OnboardingModel::rowOpensSettings() const {
    return currentLetItSee().exit.kind == LetItSeeExit::Kind::done;
}

void OnboardingModel::permissionsShown() {
    refreshAccessibilityTrust();
    env_.permissions.retry(PermissionCapability::screenRecording());
}

void OnboardingModel::refreshAccessibilityTrust() {
    const bool trusted = env_.accessibility.isProcessTrusted();
    if (trusted == accessibilityTrusted_) return;
    accessibilityTrusted_ = trusted;
    notify();
}

void OnboardingModel::ask(LetItSeePermission permission) {
    startError_.reset();
    if (permission == LetItSeePermission::accessibility) {
        accessibilityAsked_ = true;
        env_.accessibility.requestTrust();
        refreshAccessibilityTrust();
    } else {
        screenRecordingAsked_ = true;
        env_.permissions.requestScreenRecording();
    }
    notify();
}

void OnboardingModel::openSettings(LetItSeePermission permission) {
    startError_.reset();
    const Localizer& l = env_.localizer;
    const char* comment =
        "Onboarding: opening the desktop's settings failed; says what to do by hand. Budget: "
        "notice.";
    if (permission == LetItSeePermission::accessibility) {
        if (!AccessibilityReader::openSettings(env_.workspace)) {
            startError_ = l.text(
                "Settings could not be opened. Turn on accessibility for your session in your "
                "desktop's Accessibility settings, then sign out and back in.",
                comment);
        }
    } else if (!env_.permissions.openSettings(PermissionCapability::screenRecording())) {
        startError_ = l.text(
            "Settings could not be opened. Screen capture works in an X11 session: choose one "
            "on the login screen.",
            comment);
    }
    notify();
}

void OnboardingModel::pressDone() {
    if (committed_) return;
    committed_ = true;
    settle_ = 1;
    notify();
    startHandover();
}

void OnboardingModel::startHandover() {
    handover_ = env_.loop.postAfter(kWaneDelay, lifetime_.guard([this] {
        wane_ = 1;
        notify();
        handover_ = env_.loop.postAfter(env_.reduceMotion ? kFinishDelayReduced : kFinishDelay,
                                        lifetime_.guard([this] {
                                            env_.defaults.setInteger(kStepKey, 0);
                                            if (env_.onFinish) env_.onFinish();
                                        }));
    }));
}

}  // namespace lumivex::onboarding
