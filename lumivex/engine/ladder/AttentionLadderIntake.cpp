// Verdict intake: the Always on check for every verdict and, while a Focus is watched, the
// Focus re-judgement that reports the target's presence to the outcome window.
#include <algorithm>
#include <array>

#include "lumivex/engine/ladder/AddressRules.h"
#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/engine/ladder/CategoryTables.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/engine/ladder/SearchTransitHosts.h"
#include "lumivex/model/Category.h"
#include "lumivex/model/Intent.h"
#include "lumivex/observation/DetectorTables.h"
#include "lumivex/observation/DomainTables.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

namespace {

constexpr std::string_view kBlockedSite = "Blocked site";
constexpr std::string_view kBlockedApp = "Blocked app";

bool contains(const CategoryList& set, std::string_view label) {
    return std::find(set.begin(), set.end(), label) != set.end();
}

// Re-reads a verdict by the probabilities of a family of guarded categories: when their mass is
// at least 0.35 and the likeliest (the first in vocabulary order among equals) has at least 0.1,
// the verdict becomes that category with the mass as its confidence.
std::optional<CoarseRescue> familySum(const std::map<std::string, double>& probs,
                                      const CategoryList& family) {
    double mass = 0;
    const std::string_view* best = nullptr;
    double bestProbability = 0;
    for (const auto& category : family) {
        const auto it = probs.find(std::string(category));
        if (it == probs.end()) continue;
        mass += it->second;
        if (!best || it->second > bestProbability) {
            best = &category;
            bestProbability = it->second;
        }
    }
    if (!(mass >= AttentionLadder::kFamilyMassThreshold)) return std::nullopt;
    if (!best || !(bestProbability >= AttentionLadder::kFamilyBestMinimum)) return std::nullopt;
    return CoarseRescue{std::string(*best), mass};
}

std::set<std::string, std::less<>> asSet(const CategoryList& list) {
    return {list.begin(), list.end()};
}

}  // namespace

CategoryList AttentionLadder::interruptedCategories() const {
    CategoryList out;
    const auto modeID = env_.gatingModeID ? env_.gatingModeID() : std::nullopt;
    const GuardMode* mode = modeID ? env_.intent.mode(*modeID) : nullptr;
    if (!mode) return out;
    // As `Intent::policy` answers for each category, with the mode looked up once: the mode's
    // interrupted categories and Always on's are each walked once and marked by their place in
    // the vocabulary, rather than each category being looked up in both.
    const auto& vocabulary = Intent::categoryVocabulary();
    std::array<bool, kCategoryVocabulary.size()> marked{};
    const auto mark = [&](std::string_view category) {
        for (std::size_t i = 0; i < vocabulary.size(); ++i) {
            if (vocabulary[i] == category) {
                marked[i] = true;
                return;
            }
        }
    };
    for (const auto& category : env_.intent.ambientCategories()) mark(category);
    for (const auto& [category, policy] : mode->policies) {
        if (policy == CategoryPolicy::interrupt) mark(category);
    }
    for (std::size_t i = 0; i < vocabulary.size(); ++i) {
        if (marked[i]) out.push_back(vocabulary[i]);
    }
    return out;
}

CategoryList AttentionLadder::guardedCategories(bool watching) const {
    return guardedAmong(watching ? interruptedCategories() : CategoryList{});
}

CategoryList AttentionLadder::guardedAmong(const CategoryList& interrupted) const {
    // The interrupted categories hold Always on's already; none means no gating mode or nothing
    // guarded by it, and Always on's alone are left.
    if (!interrupted.empty()) return interrupted;
    CategoryList out;
    const auto& ambient = env_.intent.ambientCategories();
    for (const auto category : Intent::categoryVocabulary()) {
        if (ambient.contains(category)) out.push_back(category);
    }
    return out;
}

AddressRules AttentionLadder::addressRules(bool watching) const {
    return AddressRules{.intent = env_.intent,
                        .gatingModeID = env_.gatingModeID ? env_.gatingModeID() : std::nullopt,
                        .watching = watching};
}

bool AttentionLadder::settledByAddress(std::string_view host,
                                       const std::optional<std::string>& bundleIdentifier) const {
    return addressRules(isWatching())
        .settledByAddress(host, bundleIdentifier, *DetectorTables::shared());
}

std::optional<std::pair<std::string, InterventionTarget>> AttentionLadder::modeExactMatch(
    std::string_view domain, const std::optional<std::string>& bundleIdentifier) const {
    return addressRules(true).modeExactMatch(domain, bundleIdentifier);
}

std::optional<InterventionTarget> AttentionLadder::exactRuleTarget(
    std::string_view label, std::string_view domain,
    const std::optional<std::string>& bundleIdentifier) const {
    const auto& rules = env_.intent.activeMode().rules;
    std::optional<Uuid> id;
    if (label == kBlockedSite) {
        id = rules.matchingDomainRuleID(domain);
    } else if (label == kBlockedApp) {
        id = rules.matchingAppRuleID(bundleIdentifier);
    }
    if (!id) return std::nullopt;
    return InterventionTarget(id->lowercased(), std::string(label), *id);
}

std::string AttentionLadder::ambientCheck(const AmbientSample& s) {
    const bool watching = isWatching();
    auto sample = s.sample;
    return ambientCheck(AmbientView{.label = s.label,
                                    .conf = s.conf,
                                    .confirmed = s.confirmed,
                                    .source = s.source,
                                    .probs = s.probs ? &*s.probs : nullptr,
                                    .coarse = s.coarse ? &*s.coarse : nullptr,
                                    .domain = s.domain,
                                    .bundleIdentifier = s.bundleIdentifier,
                                    .sample = sample,
                                    .capturedAt = s.capturedAt,
                                    .receivedAt = s.receivedAt},
                        watching, guardedCategories(watching));
}

std::string AttentionLadder::ambientCheck(const AmbientView& s, bool watching,
                                          const CategoryList& guarded) {
    const auto readOf = [](const AmbientView& view) {
        return view.readOf ? *view.readOf : std::optional<Workspace::FrontTab>();
    };
    if (!env_.memory.leftInPlace.empty()) forgetLeftPages(s.sample);
    if (!watching && !(env_.ambientArmed && env_.ambientArmed())) {
        dueGrantCheck();
        return {};
    }

    // An exact rule decides the window whatever was read of it (the intake does not wait for
    // the text of a page it settles: `settledByAddress`).
    if (const auto match = addressRules(watching).exactRuleMatch(s.domain, s.bundleIdentifier)) {
        admitStrong(match->first, match->second, s.domain, s.bundleIdentifier, std::move(s.sample),
                    s.capturedAt, s.receivedAt, DoorEvidence::Source::observed, readOf(s));
        return {};
    }

    std::string label = s.label;
    double conf = s.conf;
    bool confirmed = s.confirmed;
    const double minimum = floor();
    if (s.source != VerdictSource::rule && !isSearchTransitHost(s.domain)) {
        std::optional<CoarseRescue> rescue;
        if (s.probs && !guarded.empty() && !(contains(guarded, label) && conf >= minimum)) {
            rescue = familySum(*s.probs, guarded);
        }
        if (!rescue && s.coarse) rescue = coarseRescue(*s.coarse, asSet(guarded));
        if (rescue) {
            label = rescue->label;
            conf = rescue->conf;
            confirmed = true;
        }
    }
    const bool strong = (conf >= minimum && confirmed) || s.source == VerdictSource::rule;

    if (label == "Adult" && s.source != VerdictSource::rule &&
        (Detector::isModeratedPlatform(s.domain) ||
         Detector::isModeratedApp(s.bundleIdentifier, ""))) {
        dueGrantCheck();
        adviseOther("Adult", s.capturedAt, s.receivedAt);
        return {};
    }

    if (contains(guarded, label)) {
        if (strong) {
            admitStrong(label, InterventionTarget(label), s.domain, s.bundleIdentifier,
                        std::move(s.sample), s.capturedAt, s.receivedAt,
                        DoorEvidence::Source::observed, readOf(s));
            adviseOtherRuns(label, s.capturedAt, s.receivedAt);
        } else {
            dueGrantCheck();
            holdOpenWeak(label, s.capturedAt, s.receivedAt);
        }
        return {};
    }
    dueGrantCheck();
    if (strong) adviseOtherRuns(std::nullopt, s.capturedAt, s.receivedAt);
    return {};
}

void AttentionLadder::record(const LadderVerdict& v) {
    env_.memory.doorEvidence.reset();
    // The address is normalised once, for the sample's identity and the rule check below.
    std::optional<std::string> host = Detector::hostOf(v.domain);
    const bool hasHost = host.has_value();
    std::optional<TargetIdentity> identity;
    if (v.bundleIdentifier || !v.app.empty()) {
        identity = TargetIdentity{.pid = std::nullopt,
                                  .bundleIdentifier = v.bundleIdentifier,
                                  .localizedName = v.app,
                                  .host = std::move(host)};
    }
    const Date at = v.capturedAt.value_or(v.receivedAt);
    if (identity && identity->host) followDoorPage(*identity->host);
    // The mode's categories are looked up once for both checks.
    const bool watching = isWatching();
    const auto interrupted = watching ? interruptedCategories() : CategoryList{};
    // The interrupted categories hold Always on's already: only without them are those looked up.
    const auto alwaysOnOnly = interrupted.empty() ? guardedAmong({}) : CategoryList{};
    const auto& guarded = interrupted.empty() ? alwaysOnOnly : interrupted;
    // The verdict is read in place: its probabilities are not copied for the check.
    ambientCheck(AmbientView{.label = v.label,
                             .conf = v.conf,
                             .confirmed = v.confirmed,
                             .source = v.source,
                             .probs = v.probs ? &*v.probs : nullptr,
                             .coarse = v.coarse ? &*v.coarse : nullptr,
                             .domain = v.domain,
                             .bundleIdentifier = v.bundleIdentifier,
                             .sample = identity,
                             .capturedAt = at,
                             .receivedAt = v.receivedAt,
                             .readOf = &v.readOf},
                 watching, guarded);
    if (!isWatching()) return;

    // The Focus re-judgement.
    std::string label = v.label;
    double conf = v.conf;
    bool confirmed = v.confirmed;
    const double minimum = floor();
    if (v.source != VerdictSource::rule && !isSearchTransitHost(v.domain)) {
        // A watch that began during the check has its categories looked up now; else those
        // looked up above are read again, not copied.
        CategoryList lookedUpNow;
        if (!watching) lookedUpNow = interruptedCategories();
        const auto& family = watching ? interrupted : lookedUpNow;
        bool summed = false;
        if (v.probs && !family.empty() && (!contains(family, label) || conf < minimum)) {
            if (const auto best = familySum(*v.probs, family)) {
                label = best->label;
                conf = best->conf;
                confirmed = true;
                summed = true;
            }
        }
        if (!summed && v.coarse && !(contains(family, label) && conf >= minimum && confirmed)) {
            if (const auto rescue = coarseRescue(*v.coarse, asSet(family))) {
                label = rescue->label;
                conf = rescue->conf;
                confirmed = true;
            }
        }
    }
    if (env_.publishVerdict)
        env_.publishVerdict(label, conf, std::string(verdictSourceName(v.source)), v.app);

    const auto judged = env_.intent.judge(label, v.domain, v.bundleIdentifier);
    std::optional<InterventionTarget> exact;
    if (v.exactRuleID) {
        exact = InterventionTarget(v.exactRuleID->lowercased(), label, *v.exactRuleID);
    } else {
        exact = exactRuleTarget(label, v.domain, v.bundleIdentifier);
    }
    if (!v.generation) return;

    const InterventionTarget target = judged.interrupts()
                                          ? (exact ? *exact : InterventionTarget(judged.label))
                                          : InterventionTarget(label);
    const auto& live = env_.dispatcher.interventionPolicy().outcomeTracker.live();
    // Read where it is: the policy is not stepped before the observation below is made.
    const InterventionTarget& subject = live ? live->target : target;
    const bool matched = (conf >= minimum && confirmed) || v.source == VerdictSource::rule;

    // Whether S is present is asked of S's own rule, when it has one: the window may be open on
    // a site rule while this read came from an app without one, or the other way round.
    TargetPresence presence = TargetPresence::unknown;
    if (!subject.ruleID) {
        if (matched) {
            presence = target.rawValue == subject.rawValue ? TargetPresence::present
                                                           : TargetPresence::absent;
        }
    } else if (const auto kind = env_.intent.targetRuleKind(*subject.ruleID)) {
        const auto& ambient = env_.intent.ambientRules();
        const auto& active = env_.intent.activeMode().rules;
        if (*kind == TargetRuleKind::app) {
            if (v.bundleIdentifier) {
                presence = ambient.appRuleMatches(*subject.ruleID, v.bundleIdentifier) ||
                                   active.appRuleMatches(*subject.ruleID, v.bundleIdentifier)
                               ? TargetPresence::present
                               : TargetPresence::absent;
            }
        } else {
            if (!hasHost) return;
            presence = ambient.domainRuleMatches(*subject.ruleID, v.domain) ||
                               active.domainRuleMatches(*subject.ruleID, v.domain)
                           ? TargetPresence::present
                           : TargetPresence::absent;
        }
    }
    env_.dispatcher.handleIntervention(InterventionAction::observation(
        CoarseTargetObservation{
            .generation = *v.generation, .target = subject, .presence = presence, .capturedAt = at},
        v.receivedAt));
}

}  // namespace lumivex
