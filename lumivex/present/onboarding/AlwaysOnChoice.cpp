#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/model/Intent.h"

#include "lumivex/present/rules/RuleFeedback.h"
#include "lumivex/theme/Theme.h"

namespace lumivex::onboarding {

using rules::RunningAppChoice;

namespace {

AlwaysOnChoice::Texts makeTexts(const Localizer& l) {
    AlwaysOnChoice::Texts t;
    t.chipHint =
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
    t.changeLaterHelp = alwayson::AlwaysOnEditor::categoriesGuidance(l);
    return t;
}

}  // namespace

AlwaysOnChoice::AlwaysOnChoice(Environment environment)
    : env_(std::move(environment)),
      texts_(makeTexts(env_.localizer)),
      editor_(alwayson::AlwaysOnEditor::Environment{
          env_.intent, env_.localizer, env_.calendar,
          [this]() -> const std::vector<RunningAppChoice>& { return runningApps_; },
          [this] { refreshRunningApps(); }}) {
    subscriptions_.push_back(editor_.changed().subscribe([this](Change) { notify(); }));
    // Outside changes (a turn-off falling due) are told before they are stored; the views hear of
    // them once they are in place.
    auto later = [this] { env_.loop.post(lifetime_.guard([this] { notify(); })); };
    subscriptions_.push_back(env_.intent.onAmbientCategories([later](const auto&) { later(); }));
    subscriptions_.push_back(env_.intent.onAmbientRules([later](const auto&) { later(); }));
    subscriptions_.push_back(env_.intent.onPendingAmbientOff([later](const auto&) { later(); }));
    refreshRunningApps();
}

// ---- Categories ----

std::vector<AlwaysOnChoice::Chip> AlwaysOnChoice::chips() const {
    std::vector<Chip> chips;
    for (auto& row : editor_.categoryRows()) {
        Chip chip;
        chip.icon = std::string(Theme::categoryIcon(row.category));
        chip.category = std::move(row.category);
        chip.title = std::move(row.displayName);
        chip.on = row.on;
        chip.accessibilityValue =
            chip.on ? env_.localizer.text("Notice", "Onboarding: a category chip that is on.")
                    : env_.localizer.text("Off", "Onboarding: a category chip that is off.");
        chip.pendingLine = std::move(row.pendingLine);
        chips.push_back(std::move(chip));
    }
    return chips;
}

void AlwaysOnChoice::tapChip(std::string_view category) {
    editor_.setCategory(category, !env_.intent.ambientCategories().contains(category));
    editor_.clearFeedback();
    notify();
}

void AlwaysOnChoice::keepOn(std::string_view category) {
    editor_.keepItOn(category);
    notify();
}

std::string AlwaysOnChoice::alwaysOnLine() const {
    return env_.intent.alwaysOnLine();
}

// ---- Exact rules ----

int AlwaysOnChoice::exactRuleCount() const {
    const auto& rules = env_.intent.ambientRules();
    return static_cast<int>(rules.domainRules().size() + rules.apps().size());
}

std::string AlwaysOnChoice::disclosureCount() const {
    const int n = exactRuleCount();
    if (n < 1) return env_.localizer.text("Optional", "Onboarding: no exact rule added.");
    return env_.localizer.format("%lld added", "Onboarding: how many exact rules were added.",
                                 {std::int64_t(n)});
}

void AlwaysOnChoice::setShowsPrecisionControls(bool shown) {
    if (showsPrecisionControls_ == shown) return;
    showsPrecisionControls_ = shown;
    notify();
}

void AlwaysOnChoice::refreshRunningApps() {
    runningApps_ = RunningAppChoice::running(env_.workspace, env_.localizer.language());
    notify();
}

std::vector<RunningAppChoice> AlwaysOnChoice::availableRunningApps() const {
    return editor_.availableRunningApps();
}

void AlwaysOnChoice::addRunningApp(const RunningAppChoice& choice) {
    if (rules::isAccepted(editor_.addRunningApp(choice)) && env_.onRuleAdded) env_.onRuleAdded();
}

std::optional<std::string> AlwaysOnChoice::appsEmptyNote() const {
    if (!availableRunningApps().empty()) return std::nullopt;
    if (runningApps_.empty()) {
        return env_.localizer.text("Open an app, then refresh.",
                                   "Onboarding: no open app to offer.");
    }
    return env_.localizer.text("Every open app is already selected.",
                               "Onboarding: every open app is already an exact rule.");
}

std::vector<AlwaysOnChoice::RuleRow> AlwaysOnChoice::appRows() const {
    std::vector<RuleRow> rows;
    for (const auto& rule : editor_.apps()) {
        rows.push_back({rule.bundleIdentifier, rule.displayLabel,
                        env_.localizer.format("Remove %@", "Onboarding: removes an exact rule.",
                                              {rule.displayLabel})});
    }
    return rows;
}

std::vector<AlwaysOnChoice::RuleRow> AlwaysOnChoice::siteRows() const {
    std::vector<RuleRow> rows;
    for (const auto& domain : editor_.domains()) {
        rows.push_back(
            {domain, domain,
             env_.localizer.format("Remove %@", "Onboarding: removes an exact rule.", {domain})});
    }
    return rows;
}

void AlwaysOnChoice::removeApp(std::string_view bundleIdentifier) {
    editor_.removeApp(bundleIdentifier);
    editor_.clearFeedback();
    notify();
}

void AlwaysOnChoice::removeDomain(std::string_view domain) {
    editor_.removeDomain(domain);
    editor_.clearFeedback();
    notify();
}

void AlwaysOnChoice::addDomain() {
    if (rules::isAccepted(editor_.addDomain()) && env_.onRuleAdded) env_.onRuleAdded();
}

}  // namespace lumivex::onboarding
