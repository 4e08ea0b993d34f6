#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/present/onboarding/Permissions.h"
#include "lumivex/present/onboarding/Practice.h"

#include <algorithm>

#include "lumivex/present/AppSettings.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex::onboarding {

namespace {

OnboardingModel::Texts makeTexts(const Localizer& l) {
    OnboardingModel::Texts t;
    t.quit = l.text("Quit", "Onboarding's top right button: quits the app.");
    t.back = l.text("Back", "Onboarding's footer: the step before.");
    t.continueTitle = l.text("Continue", "Onboarding's forward button. Budget: label.");
    t.doneTitle = l.text("Done", "Onboarding's last button. Budget: label.");
    t.audioNote = audioNote(l);
    return t;
}

}  // namespace

OnboardingModel::OnboardingModel(Environment environment)
    : env_(std::move(environment)),
      texts_(makeTexts(env_.localizer)),
      permissions_(std::make_unique<Permissions>(
          Permissions::Environment{env_.permissions, env_.accessibility, env_.loop, env_.localizer,
                                   env_.openAccessibilitySettings})),
      practice_(std::make_unique<Practice>(
          Practice::Environment{env_.door, env_.localizer, env_.onRehearsalOutcome,
                                [this] { advance(Step::letItSee); }})),
      alwaysOn_(std::make_unique<AlwaysOnChoice>(AlwaysOnChoice::Environment{
          env_.intent, env_.workspace, env_.loop, env_.localizer, env_.calendar,
          [this] { permissions_->clearStartError(); }})) {
    step_ = clampedStep(env_.defaults.object(AppSettings::onboardingStep.key));
    // The steps' own presenters tell their changes as the onboarding's.
    auto forward = [this](Change change) { changed_.emit(change); };
    subscriptions_.push_back(permissions_->changed().subscribe(forward));
    subscriptions_.push_back(practice_->changed().subscribe(forward));
    subscriptions_.push_back(alwaysOn_->changed().subscribe(forward));
    schemeTimer_ = env_.loop.repeat(kSchemeInterval, 0, lifetime_.guard([this] { notify(); }));
}

OnboardingModel::~OnboardingModel() {
    handover_.cancel();
    schemeTimer_.cancel();
}

// ---- The flow ----

std::int64_t OnboardingModel::furthestStep() const {
    return AppSettings::onboardingStep.read(env_.defaults);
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
    if (!env_.defaults.integer(AppSettings::onboardingStep.key) || furthestStep() < raw) {
        AppSettings::onboardingStep.write(env_.defaults, std::max(furthestStep(), raw));
    }
    notify();
}

void OnboardingModel::setStep(Step step) {
    if (step_ == Step::feelIt && step != Step::feelIt) practice_->withdraw();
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
            if (permissions_->current().exit.kind == LetItSeeExit::Kind::request) {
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
    permissions_->clearStartError();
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
            permissions_->ask(permissions_->current().exit.permission);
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
            if (practice_->done()) {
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
    return AppSettings::heroSky.read(env_.defaults);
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

// ---- The hand-over ----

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
                                            AppSettings::onboardingStep.write(env_.defaults, 0);
                                            if (env_.onFinish) env_.onFinish();
                                        }));
    }));
}

}  // namespace lumivex::onboarding
